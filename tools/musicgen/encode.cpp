// Writing the composed track as Ogg Vorbis, with the same bytes on every build.
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <string>

#include "musicgen.h"

namespace musicgen {
namespace {

// A fixed stream serial number keeps the output the same on every build.
constexpr int kSerial = 0x51444d31;
constexpr float kQuality = 0.5f;
constexpr int kBlock = 1024;

bool writePage(std::FILE* f, const ogg_page& page) {
  return std::fwrite(page.header, 1, page.header_len, f) == static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, f) == static_cast<size_t>(page.body_len);
}

struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  bool ready = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (ready) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

// Hands every finished packet to the stream and writes the pages it completes.
bool drain(Encoder& e, std::FILE* f) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
    vorbis_analysis(&e.block, nullptr);
    vorbis_bitrate_addblock(&e.block);
    while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
      ogg_stream_packetin(&e.stream, &packet);
      while (ogg_stream_pageout(&e.stream, &page) != 0) {
        if (!writePage(f, page)) return false;
      }
    }
  }
  return true;
}

bool encode(const Track& track, std::FILE* f, std::string* error) {
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, 2, kRate, kQuality) != 0) {
    *error = "the Vorbis encoder refused the format";
    return false;
  }
  vorbis_comment_add_tag(&e.comment, "TITLE", "Ashgrove Home");
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  ogg_stream_init(&e.stream, kSerial);
  e.ready = true;

  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&e.stream, &header);
  ogg_stream_packetin(&e.stream, &commentPacket);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  // Audio starts on a fresh page, as players expect.
  while (ogg_stream_flush(&e.stream, &page) != 0) {
    if (!writePage(f, page)) {
      *error = "write failed";
      return false;
    }
  }

  const int frames = track.frames();
  for (int pos = 0; pos < frames; pos += kBlock) {
    const int n = frames - pos < kBlock ? frames - pos : kBlock;
    float** buf = vorbis_analysis_buffer(&e.dsp, n);
    for (int i = 0; i < n; ++i) {
      buf[0][i] = track.left[pos + i];
      buf[1][i] = track.right[pos + i];
    }
    vorbis_analysis_wrote(&e.dsp, n);
    if (!drain(e, f)) {
      *error = "write failed";
      return false;
    }
  }
  vorbis_analysis_wrote(&e.dsp, 0);
  if (!drain(e, f)) {
    *error = "write failed";
    return false;
  }
  while (ogg_stream_flush(&e.stream, &page) != 0) {
    if (!writePage(f, page)) {
      *error = "write failed";
      return false;
    }
  }
  return true;
}

}  // namespace

bool writeOggVorbis(const Track& track, const std::string& path, std::string* error) {
  // Written beside the target and moved over it, so an interrupted build never
  // leaves a cut-off track behind.
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    *error = "cannot create " + tmp;
    return false;
  }
  bool ok = encode(track, f, error);
  if (std::fclose(f) != 0 && ok) {
    *error = "write failed";
    ok = false;
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    *error = "cannot move " + tmp + " into place";
    ok = false;
  }
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace musicgen
