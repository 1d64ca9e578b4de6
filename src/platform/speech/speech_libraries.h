#pragma once

#include <cmn.h>
#include <espeak-ng/speak_lib.h>
#include <jsgf.h>
#include <pocketsphinx.h>

namespace tallora {

// The recogniser's libraries are opened the first time speech is prepared,
// not at start: pocketsphinx with sphinxbase (which brings LAPACK and the
// Fortran runtime) and espeak-ng are 1.2 MB that an app which never listens
// no longer maps.
struct Pocketsphinx {
  decltype(&::ps_args) args;
  decltype(&::ps_init) init;
  decltype(&::ps_free) free;
  decltype(&::ps_set_fsg) setFsg;
  decltype(&::ps_set_search) setSearch;
  decltype(&::ps_get_logmath) logmath;
  decltype(&::ps_get_feat) feat;
  decltype(&::ps_start_utt) startUtterance;
  decltype(&::ps_end_utt) endUtterance;
  decltype(&::ps_process_raw) processRaw;
  decltype(&::ps_get_in_speech) inSpeech;
  decltype(&::ps_get_hyp) hypothesis;
  decltype(&::ps_set_allphone) setAllphone;
  decltype(&::ps_seg_iter) segIter;
  decltype(&::ps_seg_next) segNext;
  decltype(&::ps_seg_word) segWord;
  decltype(&::ps_seg_frames) segFrames;
  decltype(&::ps_seg_prob) segProb;
  decltype(&::ps_seg_free) segFree;
  decltype(&::cmd_ln_init) configInit;
  decltype(&::cmd_ln_free_r) configFree;
  decltype(&::cmd_ln_float_r) configFloat;
  decltype(&::jsgf_parse_string) parseGrammar;
  decltype(&::jsgf_get_public_rule) publicRule;
  decltype(&::jsgf_build_fsg) buildFsg;
  decltype(&::jsgf_grammar_free) grammarFree;
  decltype(&::fsg_model_free) fsgFree;
  decltype(&::fsg_model_arcs) fsgArcs;
  decltype(&::fsg_arciter_get) arcGet;
  decltype(&::fsg_arciter_next) arcNext;
  decltype(&::logmath_init) logmathInit;
  decltype(&::logmath_free) logmathFree;
  decltype(&::cmn_live_get) cmnGet;
  decltype(&::cmn_live_set) cmnSet;

  // Opened once; null (with a warning) when a library or one of its functions is missing.
  static const Pocketsphinx* get();
};

struct Espeak {
  decltype(&::espeak_Initialize) initialize;
  decltype(&::espeak_SetVoiceByName) setVoiceByName;
  decltype(&::espeak_TextToPhonemes) textToPhonemes;

  // Opened once; null (with a warning) when the library or one of its functions is missing.
  static const Espeak* get();
};

}  // namespace tallora
