// XChaCha20-Poly1305 sealing of the save texts under the program's own key.
#include "platform/save_crypt.h"

#include <sodium.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace platform {

namespace {

constexpr unsigned char kMagic[4] = {'T', 'Q', 'D', 'W'};
constexpr unsigned char kVersion = 1;
constexpr size_t kNonceBytes = 24;
constexpr size_t kTagBytes = 16;
constexpr size_t kKeyBytes = 32;

static_assert(kNonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(kKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(kSealHeader == sizeof kMagic + 1 + kNonceBytes + kTagBytes);

// The cipher and the hash work without it (only the optimised variants are
// chosen there), so a failing init must never turn a good save into a bad one:
// its result is deliberately not used.
void initSodium() {
  static const int once = sodium_init();
  (void)once;
}

void deriveKey(unsigned char* key) {
  static constexpr unsigned char kSeeds[32] = {QD_SAVE_SEED_BYTES};
  static constexpr unsigned char kLabel[16] = {QD_SAVE_LABEL_BYTES};
  unsigned char input[sizeof kSeeds + sizeof kLabel];
  std::memcpy(input, kSeeds, sizeof kSeeds);
  std::memcpy(input + sizeof kSeeds, kLabel, sizeof kLabel);
  crypto_generichash(key, kKeyBytes, input, sizeof input, nullptr, 0);
  sodium_memzero(input, sizeof input);
}

// False when the system's random source cannot be used.
bool makeNonce(unsigned char* nonce) {
  try {
    std::random_device rd;
    for (size_t i = 0; i < kNonceBytes / 4; ++i) {
      const std::uint32_t v = static_cast<std::uint32_t>(rd());
      std::memcpy(nonce + 4 * i, &v, 4);
    }
  } catch (...) {
    // random_device reports a missing or failing source only by throwing.
    return false;
  }
  const std::uint64_t ns =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  for (int i = 0; i < 8; ++i) nonce[i] ^= static_cast<unsigned char>(ns >> (8 * i));
  return true;
}

}  // namespace

std::string saveEncrypt(const std::string& plain) {
  initSodium();
  unsigned char key[kKeyBytes];
  deriveKey(key);
  unsigned char nonce[kNonceBytes];
  if (!makeNonce(nonce)) {
    sodium_memzero(key, sizeof key);
    return {};
  }
  const size_t n = plain.size();
  // One spare byte keeps the pointers valid for an empty text.
  std::vector<unsigned char> cipher(n + 1, 0);
  unsigned char tag[kTagBytes];
  unsigned long long tagLen = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
      cipher.data(), tag, &tagLen, reinterpret_cast<const unsigned char*>(plain.data()), n, nullptr,
      0, nullptr, nonce, key);
  sodium_memzero(key, sizeof key);

  std::string out;
  out.reserve(kSealHeader + n);
  out.append(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
  out.push_back(static_cast<char>(kVersion));
  out.append(reinterpret_cast<const char*>(nonce), kNonceBytes);
  out.append(reinterpret_cast<const char*>(tag), kTagBytes);
  out.append(reinterpret_cast<const char*>(cipher.data()), n);
  return out;
}

int saveDecrypt(const std::string& data, std::string* out) {
  if (out != nullptr) out->clear();
  if (data.empty()) return kSealEmpty;
  if (data.size() < kSealHeader) return kSealInvalid;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0 || bytes[4] != kVersion) return kSealInvalid;

  initSodium();
  unsigned char key[kKeyBytes];
  deriveKey(key);
  const size_t n = data.size() - kSealHeader;
  std::vector<unsigned char> plain(n + 1, 0);
  const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
      plain.data(), nullptr, bytes + kSealHeader, n, bytes + 5 + kNonceBytes, nullptr, 0, bytes + 5,
      key);
  sodium_memzero(key, sizeof key);
  const bool ok = rc == 0;
  if (ok && out != nullptr) out->assign(reinterpret_cast<const char*>(plain.data()), n);
  sodium_memzero(plain.data(), plain.size());
  return ok ? kUnsealed : kSealInvalid;
}

bool looksSealed(const std::string& data) {
  return data.size() >= kSealHeader && std::memcmp(data.data(), kMagic, sizeof kMagic) == 0;
}

}  // namespace platform
