/*
 * Passes strings to and from the global atom table; reads go through a stack buffer, where a
 * returned length of 0 means failure.
 */
#include "folders/global_atom_text.h"

namespace {

constexpr int kAtomTextChars = 512;

}  // namespace

ATOM AddGlobalAtom(const char* text) { return GlobalAddAtomA(text); }

bool GetGlobalAtomText(ATOM atom, std::string* text) {
  if (text == nullptr) return false;
  char buffer[kAtomTextChars];
  const UINT length = GlobalGetAtomNameA(atom, buffer, kAtomTextChars);
  if (length == 0) {
    text->clear();
    return false;
  }
  text->assign(buffer, length);
  return true;
}
