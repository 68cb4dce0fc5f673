// Sealed saves: round trips, refused changes, length and header rules and a golden file.
#include "platform/save_crypt.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs.h"

namespace {

using platform::kSealEmpty;
using platform::kSealInvalid;
using platform::kUnsealed;
using platform::looksSealed;
using platform::saveDecrypt;
using platform::saveEncrypt;

TEST(SaveCrypt, RoundTripsAndLayout) {
  const std::string texts[] = {
      "",
      "format=1\n",
      std::string("a\0b\0\0c", 6),
      std::string(70000, '\x7f'),
  };
  for (const std::string& plain : texts) {
    const std::string sealed = saveEncrypt(plain);
    // The 45 extra bytes are the 5-byte header, the 24-byte nonce and 16 more, whatever the length
    // of the text.
    ASSERT_EQ(sealed.size(), plain.size() + 45);
    EXPECT_EQ(sealed.substr(0, 5), std::string("TQDW\x01", 5));
    EXPECT_TRUE(looksSealed(sealed));
    // The old content must be replaced, not appended to, even when the plain text is empty.
    std::string out = "junk";
    EXPECT_EQ(saveDecrypt(sealed, &out), kUnsealed);
    EXPECT_EQ(out, plain);
    // A null target is allowed and gives the verdict alone.
    EXPECT_EQ(saveDecrypt(sealed, nullptr), kUnsealed);
  }
}

TEST(SaveCrypt, SealingTwiceDiffers) {
  const std::string a = saveEncrypt("format=1\nxp=5\n");
  const std::string b = saveEncrypt("format=1\nxp=5\n");
  EXPECT_NE(a, b);
  EXPECT_NE(a.substr(5, 24), b.substr(5, 24));  // fresh nonce
  std::string out;
  EXPECT_EQ(saveDecrypt(b, &out), kUnsealed);
  EXPECT_EQ(out, "format=1\nxp=5\n");
}

TEST(SaveCrypt, EveryChangedByteFromNonceOnIsRefused) {
  const std::string sealed = saveEncrypt("format=1\nlanguage=de\n");
  // Starts behind the header, whose bytes have their own rules in the next test. The sealed text
  // is 66 bytes long, so 61 offsets are tried, each with its lowest and its highest bit flipped.
  for (size_t i = 5; i < sealed.size(); ++i) {
    for (unsigned char flip : {0x01, 0x80}) {
      std::string bad = sealed;
      bad[i] = static_cast<char>(bad[i] ^ flip);
      std::string out = "junk";
      ASSERT_EQ(saveDecrypt(bad, &out), kSealInvalid) << "offset " << i;
      // A refused file must leave nothing behind in the target, so a caller cannot take partly
      // decoded text for a save.
      ASSERT_TRUE(out.empty()) << "offset " << i;
    }
  }
}

TEST(SaveCrypt, LengthAndHeaderRules) {
  const std::string sealed = saveEncrypt("");
  ASSERT_EQ(sealed.size(), 45u);
  std::string out = "junk";
  EXPECT_EQ(saveDecrypt("", &out), kSealEmpty);
  EXPECT_TRUE(out.empty());
  // One byte below the smallest possible size, that of a sealed empty text.
  EXPECT_EQ(saveDecrypt(sealed.substr(0, 44), &out), kSealInvalid);
  EXPECT_FALSE(looksSealed(sealed.substr(0, 44)));
  EXPECT_EQ(saveDecrypt(saveEncrypt("abc").substr(0, 47), &out), kSealInvalid);  // cut short
  EXPECT_EQ(saveDecrypt(sealed + "x", &out), kSealInvalid);                      // grown

  std::string version = sealed;
  version[4] = 2;
  EXPECT_EQ(saveDecrypt(version, &out), kSealInvalid);
  // An unknown version still looks sealed although it cannot be opened, while a changed magic byte
  // makes the data look like something else.
  EXPECT_TRUE(looksSealed(version));
  std::string magic = sealed;
  magic[0] = 't';
  EXPECT_EQ(saveDecrypt(magic, &out), kSealInvalid);
  EXPECT_FALSE(looksSealed(magic));

  // Longer than 45 bytes, so the length rule alone cannot refuse this unsealed text.
  const std::string plainSave =
      "format=1\nxp=0\nxpTotal=0\nshieldMissing=0\nup.cabin=0\nup.engine=0\nup.jets=0\n";
  EXPECT_EQ(saveDecrypt(plainSave, &out), kSealInvalid);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(saveDecrypt(plainSave, nullptr), kSealInvalid);
}

// A file sealed once by an earlier build must keep opening: a changed key or a
// wrong mapping of the cipher would otherwise set every player's saves aside.
TEST(SaveCrypt, GoldenFileUnseals) {
  std::string sealed;
  // The folder is joined to the file name as adjacent string literals, so the build must define
  // the macro as a quoted string.
  ASSERT_TRUE(platform::fs::readFile(QD_TEST_DATA_DIR "/sealed-settings.bin", &sealed));
  std::string out;
  ASSERT_EQ(saveDecrypt(sealed, &out), kUnsealed);
  EXPECT_EQ(out,
            "format=1\nlanguage=de\nsoundOn=1\nsfxVolume=80\nmusicVolume=25\nfullscreen=0\n"
            "padLeft=0\neffects=2\nwindowW=1280\nwindowH=720\nwindowX=40\nwindowY=30\n"
            "maximized=0\n");
}

}  // namespace
