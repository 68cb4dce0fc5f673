// The layers of src/ include only the layers below them, as the README's Layout orders them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(IncludeLayers, NoLayerIncludesOneAboveIt) {
  // scene and app stand side by side; main is the composition root over all of them.
  const std::map<std::string, int> rank = {{"core", 0}, {"game", 1},    {"platform", 2},
                                           {"gfx", 3},  {"scene", 4},   {"app", 4},
                                           {"hud", 5},  {"screens", 6}, {"main", 7}};
  const fs::path src = fs::path(QD_TEST_DATA_DIR) / ".." / ".." / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/)");
  int files = 0;
  for (const auto& layer : fs::directory_iterator(src)) {
    if (!layer.is_directory()) continue;
    const std::string name = layer.path().filename().string();
    const auto own = rank.find(name);
    ASSERT_NE(own, rank.end()) << "src/" << name << " is in no layer";
    for (const auto& f : fs::recursive_directory_iterator(layer.path())) {
      const std::string ext = f.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      ++files;
      std::ifstream in(f.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include) || m[1] == name) continue;
        const auto other = rank.find(m[1]);
        if (other == rank.end()) continue;  // a library's own folder, such as SDL2/ or pango/
        EXPECT_LT(other->second, own->second)
            << fs::relative(f.path(), src).string() << ":" << n << ": " << line;
      }
    }
  }
  EXPECT_GT(files, 200);
}

}  // namespace
