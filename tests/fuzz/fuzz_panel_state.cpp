// A saved panel state ("Meridane\Varkel\PANEL.dat") loaded with its blocks forced in, as the
// CDU's state page loads one. A file of any size but the layout's is refused and changes
// nothing; a file of that size is taken field by field, out-of-range values kept out. Whatever
// was loaded then saves to a file of the layout's size, and loading and saving that again gives
// the very same bytes: a state cannot drift from one save to the next.
#include <string>

#include "core/layout.h"
#include "core/state.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kStateFile = "Meridane/Varkel/PANEL.dat";
constexpr size_t kStateFileBytes = 6362;  // the restore flag and the 31 blocks

bool SetUp() {
  fuzz::HostFolder();
  STATE_SetLayout(LAYOUT_SavedState);
  return true;
}

// The state as a save writes it now.
std::string Saved() {
  fuzz::Check(STATE_Save(nullptr) == 1, "the state saves");
  std::string bytes = fuzz::ReadHostFile(kStateFile);
  fuzz::Check(bytes.size() == kStateFileBytes, "a saved state has the layout's size");
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = SetUp();
  (void)ready;
  std::string before = Saved();
  fuzz::WriteHostFile(kStateFile, fuzz::Text(data, size));
  int loaded = STATE_Load(nullptr, true);
  fuzz::Check(loaded == (size == kStateFileBytes ? 1 : 0), "exactly a file of the layout's size loads");
  if (loaded == 0) {
    fuzz::Check(Saved() == before, "a refused file changes nothing");
    return 0;
  }
  fuzz::Check(STATE_RestoreFlag == data[0], "the restore flag is the file's first byte");
  // What a load left (the refresh after it included) saves and loads again unchanged.
  std::string first = Saved();
  fuzz::Check(STATE_Load(nullptr, true) == 1, "a saved state loads");
  fuzz::Check(Saved() == first, "a saved state loads and saves to the same bytes");
  return 0;
}
