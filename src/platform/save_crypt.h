// Sealing and unsealing the save files.
#pragma once

#include <string>

// Sealing of the save files: XChaCha20-Poly1305 under a key derived from the
// program's own constants. Layout: "TQDW", version byte 1, 24-byte nonce,
// 16-byte tag, ciphertext as long as the plain text (45 header bytes).
namespace platform {

inline constexpr size_t kSealHeader = 45;

enum SealResult : int {
  kUnsealed = 0,     // the output holds the plain text
  kSealEmpty = 1,    // the input is empty
  kSealInvalid = 2,  // not a sealed text of this format, or it was altered
};

// The sealed bytes, 45 + plain.size() long; empty only when no random source
// could be used for the nonce (callers must then write nothing).
std::string saveEncrypt(const std::string& plain);
// Unseals data into *out (may be null). *out is cleared first and receives the
// plain text only on kUnsealed. Returns a SealResult.
int saveDecrypt(const std::string& data, std::string* out);
// At least 45 bytes and the magic; the version byte is not looked at.
bool looksSealed(const std::string& data);

}  // namespace platform
