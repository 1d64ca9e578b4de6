/*
 * Opens the speech libraries at run time and fills one table of function pointers for each engine.
 * Each get() runs its lambda on the first call: the lambda loads the libraries, then looks up the
 * symbols into a local table, which is kept only if every step succeeded. The outcome, failure
 * included, stays in a function-local static, so later calls return the same pointer or null
 * without trying again, and simultaneous first calls wait for one initialisation.
 */
#include "platform/speech/speech_libraries.h"

#include <QLibrary>
#include <QtGlobal>

#include <optional>

namespace tallora {
namespace {

class Library {
 public:
  // The version picks the library's major version where the platform has versioned names:
  // "sphinxbase" with 3 is libsphinxbase.so.3 on Linux.
  Library(const char* name, int version) : library_(QString::fromLatin1(name), version) {}

  bool load() {
    if (library_.load()) return true;
    qWarning("[SPEECH] %s", qPrintable(library_.errorString()));
    return false;
  }

  // Function is deduced from the table field passed in, so the cast takes the signature declared
  // in the library's header. Only the symbol's presence is checked, not that its signature
  // matches.
  template <typename Function>
  bool resolve(const char* symbol, Function& function) {
    function = reinterpret_cast<Function>(library_.resolve(symbol));
    if (!function) qWarning("[SPEECH] %s", qPrintable(library_.errorString()));
    return function != nullptr;
  }

 private:
  QLibrary library_;
};

}  // namespace

const Pocketsphinx* Pocketsphinx::get() {
  static const std::optional<Pocketsphinx> opened = []() -> std::optional<Pocketsphinx> {
    // Static, so the library objects outlive the lambda along with the pointers taken from them.
    static Library base("sphinxbase", 3);
    static Library engine("pocketsphinx", 3);
    Pocketsphinx api{};
    // The && chain stops at the first failure, so only that one is logged. A new field in the
    // table needs its own resolve here, or it stays null from `api{}` while get() still succeeds.
    const bool ok = base.load() && engine.load() && engine.resolve("ps_args", api.args) &&
                    engine.resolve("ps_init", api.init) && engine.resolve("ps_free", api.free) &&
                    engine.resolve("ps_set_fsg", api.setFsg) && engine.resolve("ps_set_search", api.setSearch) &&
                    engine.resolve("ps_get_logmath", api.logmath) && engine.resolve("ps_get_feat", api.feat) &&
                    engine.resolve("ps_start_utt", api.startUtterance) &&
                    engine.resolve("ps_end_utt", api.endUtterance) && engine.resolve("ps_process_raw", api.processRaw) &&
                    engine.resolve("ps_get_in_speech", api.inSpeech) && engine.resolve("ps_get_hyp", api.hypothesis) &&
                    engine.resolve("ps_set_allphone", api.setAllphone) &&
                    engine.resolve("ps_seg_iter", api.segIter) && engine.resolve("ps_seg_next", api.segNext) &&
                    engine.resolve("ps_seg_word", api.segWord) && engine.resolve("ps_seg_frames", api.segFrames) &&
                    engine.resolve("ps_seg_prob", api.segProb) && engine.resolve("ps_seg_free", api.segFree) &&
                    base.resolve("cmd_ln_init", api.configInit) && base.resolve("cmd_ln_free_r", api.configFree) &&
                    base.resolve("cmd_ln_float_r", api.configFloat) &&
                    base.resolve("jsgf_parse_string", api.parseGrammar) &&
                    base.resolve("jsgf_get_public_rule", api.publicRule) &&
                    base.resolve("jsgf_build_fsg", api.buildFsg) && base.resolve("jsgf_grammar_free", api.grammarFree) &&
                    base.resolve("fsg_model_free", api.fsgFree) && base.resolve("fsg_model_arcs", api.fsgArcs) &&
                    base.resolve("fsg_arciter_get", api.arcGet) && base.resolve("fsg_arciter_next", api.arcNext) &&
                    base.resolve("logmath_init", api.logmathInit) &&
                    base.resolve("logmath_free", api.logmathFree) && base.resolve("cmn_live_get", api.cmnGet) &&
                    base.resolve("cmn_live_set", api.cmnSet);
    return ok ? std::optional(api) : std::nullopt;
  }();
  // Points into the static itself: callers share the one table and must not delete it.
  return opened ? &*opened : nullptr;
}

const Espeak* Espeak::get() {
  static const std::optional<Espeak> opened = []() -> std::optional<Espeak> {
    static Library library("espeak-ng", 1);
    Espeak api{};
    const bool ok = library.load() && library.resolve("espeak_Initialize", api.initialize) &&
                    library.resolve("espeak_SetVoiceByName", api.setVoiceByName) &&
                    library.resolve("espeak_TextToPhonemes", api.textToPhonemes);
    return ok ? std::optional(api) : std::nullopt;
  }();
  return opened ? &*opened : nullptr;
}

}  // namespace tallora
