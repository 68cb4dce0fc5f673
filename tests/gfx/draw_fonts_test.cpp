// Registration of the bundled fonts. Each case runs in its own child process
// with its own asset folder, which is fixed once per process; nothing here may
// touch the folders in the parent.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx/draw.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

// Builds an asset folder holding every font but the one named by skip.
std::string fontFolder(const std::string& root, const std::string& skip) {
  fs::create_directories(root + "/assets/fonts");
  fs::create_directories(root + "/assets/music");
  for (const auto& f : fs::directory_iterator(std::string(QD_BIN_DIR) + "/assets/fonts")) {
    if (f.path().filename() != skip) {
      fs::create_symlink(f.path(), root + "/assets/fonts/" + f.path().filename().string());
    }
  }
  std::FILE* music = std::fopen((root + "/assets/music/ashgrove-home.ogg").c_str(), "wb");
  if (music != nullptr) std::fclose(music);
  return root;
}

std::string registerIn(const std::string& dir, bool wantAll, const std::string& wantLine) {
  return qdtest::inChild([&]() -> std::string {
    setenv("TQDELVEWICK_ASSET_DIR", dir.c_str(), 1);
    qdtest::StderrCapture err;
    const bool all = gfx::registerBundledFonts();
    const std::string out = err.text();
    std::string report;
    if (all != wantAll) report += "result was " + std::to_string(all) + "\n";
    if (wantLine.empty() ? !out.empty() : out != wantLine) report += "stderr: " + out;
    FcFontSet* app = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
    const int faces = app != nullptr ? app->nfont : 0;
    if (faces < 7) report += "only " + std::to_string(faces) + " faces registered\n";
    return report;
  });
}

TEST(Fonts, AllEightFilesRegister) {
  qdtest::TempDir tmp;
  EXPECT_EQ(registerIn(fontFolder(tmp.path(), ""), true, ""), "");
}

TEST(Fonts, MissingFileIsReportedAndTheRestStillRegister) {
  qdtest::TempDir tmp;
  const std::string dir = fontFolder(tmp.path(), "NotoSansThai-Regular.ttf");
  EXPECT_EQ(registerIn(dir, false,
                       "[fonts] konnte " + dir +
                           "/assets/fonts/NotoSansThai-Regular.ttf nicht anmelden\n"),
            "");
}

}  // namespace
