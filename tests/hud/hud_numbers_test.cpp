// The HUD's number texts. The speed separator is fixed on the first call of a run, so every
// environment is tried in a child process of its own; this parent never formats a speed.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <clocale>
#include <cstring>
#include <string>

#include "hud/hud_common.h"
#include "platform/i18n.h"
#include "support/child_process.h"

namespace {

struct Env {
  const char* language;  // null: unset
  const char* lang;
};

// fmt1 of each value in a fresh child with that environment, joined by '|'; the child also
// changes the environment after its first call, which must change nothing.
std::string speedsInChild(const Env& env, const std::vector<double>& values) {
  return qdtest::inChild([&] {
    if (env.language != nullptr)
      setenv("LANGUAGE", env.language, 1);
    else
      unsetenv("LANGUAGE");
    if (env.lang != nullptr)
      setenv("LANG", env.lang, 1);
    else
      unsetenv("LANG");
    std::string out;
    for (double v : values) {
      out += gfx::fmt1(v) + "|";
      setenv("LANGUAGE", "de", 1);  // too late: the run's separator is already chosen
    }
    // The C numeric locale stays as it was.
    out += std::strcmp(std::setlocale(LC_NUMERIC, nullptr), "C") == 0 ? "C" : "changed";
    return out;
  });
}

TEST(Fmt1, SeparatorFollowsTheDesktopOncePerRun) {
  struct Case {
    Env env;
    const char* want;
  };
  const Case cases[] = {
      {{"de:en", "en_US.UTF-8"}, "0,0|2,5|0,0|C"}, {{"", "fr_FR.UTF-8"}, "0,0|2,5|0,0|C"},
      {{nullptr, "fr_FR.UTF-8"}, "0,0|2,5|0,0|C"}, {{nullptr, "en_GB.UTF-8"}, "0.0|2.5|0.0|C"},
      {{nullptr, "C"}, "0.0|2.5|0.0|C"},           {{nullptr, nullptr}, "0.0|2.5|0.0|C"},
      {{"en:de", "de_DE.UTF-8"}, "0.0|2.5|0.0|C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env.language ? c.env.language : "(unset)") + " / " +
                 (c.env.lang ? c.env.lang : "(unset)"));
    EXPECT_EQ(speedsInChild(c.env, {-0.04, 2.46, 0.049}), c.want);
  }
}

TEST(Fmt1, RoundsAndKeepsTheSignOfRealValues) {
  EXPECT_EQ(speedsInChild({nullptr, "C"}, {-0.05, -3.26, 12.35, 1234.5}),
            "-0.1|-3.3|12.3|1234.5|C");
}

TEST(DesktopSeparator, TableOfCodes) {
  struct Case {
    const char* language;
    const char* lang;
    char want;
  };
  const Case cases[] = {
      {"vi", nullptr, ','},     {"id_ID", nullptr, ','}, {"ja", "de", '.'},
      {"", "tr_TR.UTF-8", ','}, {nullptr, "ca_ES", '.'}, {"d", "de", '.'},
      {nullptr, "", '.'},       {"pt_BR", "en", ','},    {"zh_CN:de", "de", '.'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language ? c.language : "-") + "/" + (c.lang ? c.lang : "-"));
    EXPECT_EQ(gfx::desktopSeparator(c.language, c.lang), c.want);
  }
}

TEST(PercentText, PlacementByInterfaceLanguage) {
  struct Case {
    const char* language;
    const char* want;
  };
  const Case cases[] = {{"tr", "%15"},  {"de", "15 %"}, {"fr", "15 %"}, {"nl", "15 %"},
                        {"ca", "15 %"}, {"en", "15%"},  {"ja", "15%"},  {"it", "15%"}};
  for (const Case& c : cases) {
    i18n::setLanguage(c.language);
    ASSERT_EQ(i18n::effectiveLanguage(), c.language);
    EXPECT_EQ(gfx::percentText(15), c.want) << c.language;
  }
  i18n::setLanguage("en");
  EXPECT_EQ(gfx::percentText(-4), "-4%");
  // Whole codes only: a region variant is not the plain language.
  EXPECT_EQ(gfx::percentForm("pt_BR"), 2);
  EXPECT_EQ(gfx::percentForm("trk"), 2);
}

}  // namespace
