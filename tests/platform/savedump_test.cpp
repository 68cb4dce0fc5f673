// qd-savedump: dumps both sealed files, reports damage without setting it aside, creates nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/fs.h"
#include "platform/save_crypt.h"
#include "support/child_process.h"

namespace {

namespace fs = platform::fs;
using qdtest::TempDir;

using qdtest::ToolRun;

// Runs the tool through the shell; args are quoted by the caller. The user's
// own data folder is never the default here.
ToolRun savedump(const std::string& args, const std::string& dataHome = "/nonexistent") {
  // Standard error is merged into standard output, so the output checked below holds messages as
  // well as dumped text. args stand before that merge and go to the shell as they are, which lets
  // a caller add a redirection such as "< file".
  return qdtest::runShell("XDG_DATA_HOME='" + dataHome + "' '" + QD_BIN_DIR + "/qd-savedump' " +
                          args + " 2>&1");
}

// Single quotes keep spaces and other special characters from the shell. s must hold no single
// quote itself, as that would end the quoting early.
std::string q(const std::string& s) {
  return "'" + s + "'";
}

TEST(Savedump, SealsAndDumpsBothFiles) {
  TempDir dir;
  const std::string progress = "format=1\nxp=5\nlv1.path=\n";
  ASSERT_TRUE(fs::writeFile(dir / "in.txt", progress));
  // --seal takes the plain text from standard input and writes the sealed file to the path given.
  // The rest of the test reads that file, hence ASSERT.
  ASSERT_EQ(savedump("--seal " + q(dir / "saves.dat") + " < " + q(dir / "in.txt")).status, 0);
  std::string sealed;
  ASSERT_TRUE(fs::readFile(dir / "saves.dat", &sealed));
  std::string plain;
  // Unsealing with the library call, not the tool, shows that both agree on the format.
  EXPECT_EQ(platform::saveDecrypt(sealed, &plain), 0);
  EXPECT_EQ(plain, progress);

  // With one file chosen the output is its plain text alone, without a "==" heading.
  const ToolRun only = savedump("--progress " + q(dir.path()));
  EXPECT_EQ(only.status, 0);
  EXPECT_EQ(only.output, progress);

  // Without an option both files are dumped under headings. settings.dat was never written, so it
  // gets only a "fehlt" (missing) heading, and that alone does not make the run fail.
  const ToolRun both = savedump(q(dir.path()));
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.output,
            "== " + (dir / "settings.dat") + " fehlt\n== " + (dir / "saves.dat") + "\n" + progress);
}

TEST(Savedump, ReportsWithoutSettingAside) {
  TempDir dir;
  // Plain text written without sealing stands in for a damaged file.
  ASSERT_TRUE(fs::writeFile(dir / "settings.dat", "format=1\nlanguage=de\n"));
  const ToolRun r = savedump("--settings " + q(dir.path()));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("nicht entsiegelbar"), std::string::npos) << r.output;
  // The damaged file must keep its name, and no ".manipuliert" copy may appear beside it.
  EXPECT_TRUE(fs::isFile(dir / "settings.dat"));
  EXPECT_FALSE(fs::isFile(dir / "settings.dat.manipuliert"));
  // The missing saves.dat would be tolerated here, so the 1 comes from the damaged settings.dat.
  EXPECT_EQ(savedump(q(dir.path())).status, 1);
  EXPECT_EQ(savedump("--progress " + q(dir.path())).status, 1);  // missing
  // Wrong usage gives 2, apart from the 1 for data that cannot be read. The default data folder is
  // missing in this call too, so the bad option has to win.
  EXPECT_EQ(savedump("--nonsense").status, 2);
}

TEST(Savedump, TellsMissingFromUnreadable) {
  TempDir dir;
  const ToolRun missing = savedump("--progress " + q(dir.path()));
  EXPECT_EQ(missing.output, "qd-savedump: " + (dir / "saves.dat") + " fehlt\n");
  ASSERT_TRUE(fs::ensureDir(dir / "saves.dat"));  // a folder in the save's place
  const ToolRun folder = savedump("--progress " + q(dir.path()));
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.output,
            "qd-savedump: " + (dir / "saves.dat") + " ist keine gewöhnliche Datei\n");
  // The target does not exist, so a check that follows links would report the file as missing. The
  // expected message shows that the link itself is looked at.
  ASSERT_EQ(::symlink("nowhere", (dir / "settings.dat").c_str()), 0);  // dangling link
  const ToolRun link = savedump("--settings " + q(dir.path()));
  EXPECT_EQ(link.output,
            "qd-savedump: " + (dir / "settings.dat") + " ist keine gewöhnliche Datei\n");
}

// The tool only reads: neither the default data folder nor anything for an empty folder name is
// made, and a folder that is not there is named.
TEST(Savedump, CreatesNothingWhereThereIsNoDataFolder) {
  TempDir dir;
  const std::string xdg = "XDG_DATA_HOME=" + q(dir / "xdg") + " ";
  // With XDG_DATA_HOME removed, the tool has to build its default folder from HOME and
  // .local/share. savedump() cannot be used for this, as it sets that variable on every run.
  const std::string home = "env -u XDG_DATA_HOME HOME=" + q(dir / "home") + " ";
  const std::string tool = q(std::string(QD_BIN_DIR) + "/qd-savedump");
  // args go into the command unquoted: "" passes no argument at all, while "''" reaches the tool
  // as an empty one, which is a usage error with status 2.
  const struct {
    std::string env, args;
    int status;
    std::string says;
  } cases[] = {
      {xdg, "", 1, "Datenordner " + (dir / "xdg/tqQuorvaleDelvewick") + " fehlt"},
      {xdg, "--progress", 1, "Datenordner " + (dir / "xdg/tqQuorvaleDelvewick") + " fehlt"},
      {home, "--settings", 1,
       "Datenordner " + (dir / "home/.local/share/tqQuorvaleDelvewick") + " fehlt"},
      {xdg, "''", 2, "leerer Ordnername"},
      {xdg, "--progress ''", 2, "leerer Ordnername"},
      {home, "''", 2, "leerer Ordnername"},
      {xdg, q(dir / "gone"), 1, "Datenordner " + (dir / "gone") + " fehlt"},
  };
  for (const auto& c : cases) {
    const ToolRun r = qdtest::runShell(c.env + tool + " " + c.args + " 2>&1");
    EXPECT_EQ(r.status, c.status) << c.env << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.env << c.args << "\n" << r.output;
    // All cases share dir, so it must be empty again after each one; a folder left by one case
    // would fail the later ones too.
    EXPECT_TRUE(fs::listDir(dir.path()).empty()) << c.env << c.args;
  }
  // A file where the folder should be is no folder.
  ASSERT_TRUE(fs::writeFile(dir / "plain", "x"));
  const ToolRun file = savedump(q(dir / "plain"));
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.output, "qd-savedump: Datenordner " + (dir / "plain") + " ist kein Ordner\n");
}

TEST(Savedump, DefaultsToTheDataFolder) {
  TempDir dir;
  ASSERT_TRUE(fs::ensureDir(dir / "tqQuorvaleDelvewick"));
  // Sealed by the library this time, so the tool is shown to read what saveEncrypt writes.
  ASSERT_TRUE(fs::writeFile(dir / "tqQuorvaleDelvewick/settings.dat",
                            platform::saveEncrypt("format=1\nlanguage=fi\n")));
  // No folder is named, so the tool has to find its own folder below the data home passed here.
  const ToolRun r = savedump("--settings", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "format=1\nlanguage=fi\n");
}

}  // namespace
