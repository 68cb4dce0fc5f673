// The interface texts built into the program.
#pragma once

// The interface texts, built into the program. The definitions are generated at build time
// from data/i18n/<code>.txt by qd-i18ngen; nothing is read from disk at run time.

namespace i18n_data {

inline constexpr int kKeyCount = 160;
inline constexpr int kLangCount = 44;

// One language of the settings list: code, its own name, writing direction and its texts.
struct LangRow {
  const char* code;
  const char* name;
  bool rtl;
  const char* const* values;  // kKeyCount texts in the order of KEYS
};

// Sorted ascending by byte-wise comparison, as the binary search of i18n::T needs.
extern const char* const KEYS[kKeyCount];
extern const LangRow LANGS[kLangCount];

extern const char* const VALUES_ar[kKeyCount];
extern const char* const VALUES_bg[kKeyCount];
extern const char* const VALUES_bn[kKeyCount];
extern const char* const VALUES_ca[kKeyCount];
extern const char* const VALUES_cs[kKeyCount];
extern const char* const VALUES_da[kKeyCount];
extern const char* const VALUES_de[kKeyCount];
extern const char* const VALUES_el[kKeyCount];
extern const char* const VALUES_en[kKeyCount];
extern const char* const VALUES_es[kKeyCount];
extern const char* const VALUES_fa[kKeyCount];
extern const char* const VALUES_fi[kKeyCount];
extern const char* const VALUES_fr[kKeyCount];
extern const char* const VALUES_he[kKeyCount];
extern const char* const VALUES_hi[kKeyCount];
extern const char* const VALUES_hr[kKeyCount];
extern const char* const VALUES_hu[kKeyCount];
extern const char* const VALUES_id[kKeyCount];
extern const char* const VALUES_it[kKeyCount];
extern const char* const VALUES_ja[kKeyCount];
extern const char* const VALUES_ko[kKeyCount];
extern const char* const VALUES_lt[kKeyCount];
extern const char* const VALUES_lv[kKeyCount];
extern const char* const VALUES_ms[kKeyCount];
extern const char* const VALUES_nb[kKeyCount];
extern const char* const VALUES_ne[kKeyCount];
extern const char* const VALUES_nl[kKeyCount];
extern const char* const VALUES_pl[kKeyCount];
extern const char* const VALUES_pt[kKeyCount];
extern const char* const VALUES_ro[kKeyCount];
extern const char* const VALUES_ru[kKeyCount];
extern const char* const VALUES_sk[kKeyCount];
extern const char* const VALUES_sl[kKeyCount];
extern const char* const VALUES_sr[kKeyCount];
extern const char* const VALUES_sv[kKeyCount];
extern const char* const VALUES_sw[kKeyCount];
extern const char* const VALUES_th[kKeyCount];
extern const char* const VALUES_tl[kKeyCount];
extern const char* const VALUES_tr[kKeyCount];
extern const char* const VALUES_uk[kKeyCount];
extern const char* const VALUES_ur[kKeyCount];
extern const char* const VALUES_vi[kKeyCount];
extern const char* const VALUES_zh_TW[kKeyCount];
extern const char* const VALUES_zh[kKeyCount];

}  // namespace i18n_data
