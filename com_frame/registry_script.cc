/*
 * Turns registry script text into a tree of roots, keys and values in two passes. The lexer splits
 * the whole text into tokens that carry their line and closes the list with an end token; the
 * parser then descends through them, deciding by the next token and expanding replacements in
 * names and strings as it goes. The first error ends the work with a message that names a line.
 * The caller's script is assigned only after both passes succeed.
 */
#include "com_frame/registry_script.h"

#include <cctype>
#include <cstdlib>

namespace {

// Keys directly below a root have depth 1, so depth 64 is still accepted and 65 is refused.
constexpr int kMaxDepth = 64;  // keys nested deeper are refused, not recursed into

// Rule names, val and the value types have no kind of their own: they are plain words that the
// parser recognizes by position, without regard to case.
enum class TokenKind { kWord, kString, kOpen, kClose, kEquals, kEnd };

struct Token {
  TokenKind kind;
  std::string text;
  // The line the token starts on, which matters for strings that run over several lines.
  int line;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts are needed because tolower is undefined for negative values, which a plain char
    // above 127 may have.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

class Lexer {
 public:
  // Keeps a view, not a copy, so the text must outlive the lexer.
  explicit Lexer(std::string_view text) : text_(text) {}

  // Splits the whole text; false with *error on an unterminated string or
  // braced name.
  bool Split(std::vector<Token>* tokens, std::string* error) {
    for (;;) {
      while (pos_ < text_.size() && IsBlank(text_[pos_])) {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
      }
      if (pos_ >= text_.size()) break;
      const char c = text_[pos_];
      if (c == '\'') {
        Token token{TokenKind::kString, {}, line_};
        // ReadString counts the line breaks it passes, so this message names the line where the
        // text ran out and not the one where the string began.
        if (!ReadString(&token.text)) return Fail("unterminated quoted string", error);
        tokens->push_back(std::move(token));
      } else if (c == '=') {
        tokens->push_back({TokenKind::kEquals, "=", line_});
        ++pos_;
      } else if (c == '}') {
        tokens->push_back({TokenKind::kClose, "}", line_});
        ++pos_;
      } else if (c == '{' && (pos_ + 1 >= text_.size() || IsBlank(text_[pos_ + 1]) ||
                              text_[pos_ + 1] == '{' || text_[pos_ + 1] == '}')) {
        // A brace opens a block only before a blank, another brace or the end of the text;
        // otherwise it starts a name such as a class identifier. "{ A" gives an open brace and a
        // word, while "{11-22}" is one word.
        tokens->push_back({TokenKind::kOpen, "{", line_});
        ++pos_;
      } else if (c == '{') {
        const std::size_t end = text_.find('}', pos_);
        const std::size_t blank = FindBlank(pos_);
        // The closing brace must come before the next blank, so "{A = s" is an error and not a
        // block. Blocks therefore need a blank after their opening brace.
        if (end == std::string_view::npos || end > blank) {
          return Fail("braced name without its '}'", error);
        }
        tokens->push_back(
            {TokenKind::kWord, std::string(text_.substr(pos_, end + 1 - pos_)), line_});
        pos_ = end + 1;
      } else {
        const std::size_t start = pos_;
        // A word also ends at punctuation: Thing.1=s'x' splits into Thing.1, =, s and the string
        // x. The branches above have taken those characters already, so at least one character is
        // consumed and the loop moves on.
        while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '=' &&
               text_[pos_] != '{' && text_[pos_] != '}' && text_[pos_] != '\'') {
          ++pos_;
        }
        tokens->push_back(
            {TokenKind::kWord, std::string(text_.substr(start, pos_ - start)), line_});
      }
    }
    // The parser relies on this last token: it makes the list non-empty and gives look-ahead
    // something to stop at.
    tokens->push_back({TokenKind::kEnd, "", line_});
    return true;
  }

 private:
  std::size_t FindBlank(std::size_t from) const {
    while (from < text_.size() && !IsBlank(text_[from])) ++from;
    return from;
  }

  bool ReadString(std::string* out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '\'') {
        // Two quotes in a row stand for one quote inside the string: 'it''s' reads as it's. A
        // single quote ends it.
        if (pos_ < text_.size() && text_[pos_] == '\'') {
          out->push_back('\'');
          ++pos_;
          continue;
        }
        return true;
      }
      if (c == '\n') ++line_;
      out->push_back(c);
    }
    return false;
  }

  // Writes through error unchecked, so Split needs a non-null pointer.
  bool Fail(const char* message, std::string* error) {
    *error = "line " + std::to_string(line_) + ": " + message;
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// Recursive descent over the token list. It holds references to the tokens and the replacements,
// so both must outlive it, and the list must end with kEnd.
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, const RegistryReplacements& replacements)
      : tokens_(tokens), replacements_(replacements) {}

  bool ParseScript(RegistryScript* script) {
    while (Peek().kind != TokenKind::kEnd) {
      RegistryScriptRoot root;
      const Token& name = Next();
      if (name.kind != TokenKind::kWord || !RootFromName(name.text, &root.root)) {
        return Fail(name, "expected a root key (HKCR, HKLM, HKCU)");
      }
      if (Next().kind != TokenKind::kOpen) {
        return Fail(Previous(), "expected '{' after the root key");
      }
      while (Peek().kind != TokenKind::kClose) {
        if (Peek().kind == TokenKind::kEnd) return Fail(Peek(), "missing '}'");
        // Checked before ParseKey, which would otherwise take val as the name of a key.
        if (Peek().kind == TokenKind::kWord && EqualsNoCase(Peek().text, "val")) {
          return Fail(Peek(), "a root key holds no values");
        }
        RegistryScriptKey key;
        if (!ParseKey(&key, 1)) return false;
        root.keys.push_back(std::move(key));
      }
      Next();  // '}'
      script->roots.push_back(std::move(root));
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  static bool RootFromName(std::string_view name, HKEY* root) {
    if (EqualsNoCase(name, "HKCR") || EqualsNoCase(name, "HKEY_CLASSES_ROOT")) {
      *root = HKEY_CLASSES_ROOT;
    } else if (EqualsNoCase(name, "HKLM") || EqualsNoCase(name, "HKEY_LOCAL_MACHINE")) {
      *root = HKEY_LOCAL_MACHINE;
    } else if (EqualsNoCase(name, "HKCU") || EqualsNoCase(name, "HKEY_CURRENT_USER")) {
      *root = HKEY_CURRENT_USER;
    } else {
      return false;
    }
    return true;
  }

  // Reads one key: an optional rule, the name, an optional default value and an optional block, in
  // that order. It calls itself for subkeys, one level deeper each time.
  bool ParseKey(RegistryScriptKey* key, int depth) {
    if (depth > kMaxDepth) return Fail(Peek(), "keys nested too deeply");
    // Only an unquoted word can be a rule, so a key really named Delete can be written as 'Delete'
    // in quotes.
    if (Peek().kind == TokenKind::kWord) {
      if (EqualsNoCase(Peek().text, "NoRemove")) key->rule = RegistryKeyRule::kNoRemove;
      if (EqualsNoCase(Peek().text, "ForceRemove")) key->rule = RegistryKeyRule::kForceRemove;
      if (EqualsNoCase(Peek().text, "Delete")) key->rule = RegistryKeyRule::kDelete;
      if (key->rule != RegistryKeyRule::kNormal) Next();
    }
    if (!ParseName(&key->name)) return false;
    if (Peek().kind == TokenKind::kEquals) {
      Next();
      RegistryScriptValue value;
      if (!ParseValue(&value)) return false;
      key->default_value = std::move(value);
    }
    if (Peek().kind == TokenKind::kOpen) {
      Next();
      while (Peek().kind != TokenKind::kClose) {
        if (Peek().kind == TokenKind::kEnd) return Fail(Peek(), "missing '}'");
        // Within a block an unquoted val starts a named value; a subkey of that name has to be
        // quoted.
        if (Peek().kind == TokenKind::kWord && EqualsNoCase(Peek().text, "val")) {
          Next();
          RegistryScriptNamedValue named;
          if (!ParseName(&named.name)) return false;
          if (Next().kind != TokenKind::kEquals) {
            return Fail(Previous(), "expected '=' after the value name");
          }
          if (!ParseValue(&named.value)) return false;
          key->values.push_back(std::move(named));
        } else {
          RegistryScriptKey subkey;
          if (!ParseKey(&subkey, depth + 1)) return false;
          key->subkeys.push_back(std::move(subkey));
        }
      }
      Next();  // '}'
    }
    if (key->rule == RegistryKeyRule::kDelete &&
        (key->default_value || !key->values.empty() || !key->subkeys.empty())) {
      return Fail(Previous(), "a Delete key takes no value and no block");
    }
    return true;
  }

  bool ParseName(std::string* name) {
    const Token& token = Next();
    if (token.kind != TokenKind::kWord && token.kind != TokenKind::kString) {
      return Fail(token, "expected a name");
    }
    // One rule has been consumed by the time a key's name is read, so another one here is a second
    // rule. The same check refuses an unquoted rule word as a value name.
    if (token.kind == TokenKind::kWord && IsRule(token.text)) {
      return Fail(token, "more than one of NoRemove, ForceRemove, Delete");
    }
    if (!Expand(token, name)) return false;
    // Tested after expansion, because a replacement may itself be empty.
    if (name->empty()) return Fail(token, "empty name");
    return true;
  }

  bool ParseValue(RegistryScriptValue* value) {
    const Token& type = Next();
    if (type.kind != TokenKind::kWord) return Fail(type, "expected a value type (s or d)");
    // Taken before the type is looked at. If the text ends here this is the end token, which
    // neither s nor d accepts.
    const Token& data = Next();
    if (EqualsNoCase(type.text, "s")) {
      if (data.kind != TokenKind::kString) return Fail(data, "expected a quoted string after s");
      value->type = RegistryScriptValue::Type::kString;
      // Unlike a name, a string value may be empty.
      return Expand(data, &value->text);
    }
    if (EqualsNoCase(type.text, "d")) {
      if (data.kind != TokenKind::kString && data.kind != TokenKind::kWord) {
        return Fail(data, "expected a number after d");
      }
      value->type = RegistryScriptValue::Type::kDword;
      // The token is not expanded, so a %NAME% in a number is refused at its first character.
      return ParseNumber(data, &value->number);
    }
    return Fail(type, "unknown value type (only s and d)");
  }

  bool ParseNumber(const Token& token, DWORD* number) {
    const std::string& text = token.text;
    // A bare "0x" is too short to count as hex; it is read as decimal and fails at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::size_t digits_from = hex ? 2 : 0;
    // At most 8 hex or 10 decimal digits, so the sum below cannot overflow 64 bits. Leading zeros
    // count towards the limit.
    if (text.size() == digits_from || text.size() - digits_from > (hex ? 8u : 10u)) {
      return Fail(token, "not a 32-bit number");
    }
    unsigned long long result = 0;
    for (std::size_t i = digits_from; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (!(hex ? std::isxdigit(c) : std::isdigit(c))) return Fail(token, "not a 32-bit number");
      // Maps a to f, in either case, to 10 to 15: 0x1F gives 1 * 16 + 15 = 31.
      const int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
      result = result * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    }
    // Ten decimal digits can still be too large: 4294967295 passes and 4294967296 does not.
    if (result > 0xFFFFFFFFull) return Fail(token, "not a 32-bit number");
    *number = static_cast<DWORD>(result);
    return true;
  }

  // Replaces %NAME% from the map and %% by %.
  bool Expand(const Token& token, std::string* out) {
    out->clear();
    const std::string& text = token.text;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '%') {
        out->push_back(text[i]);
        continue;
      }
      const std::size_t end = text.find('%', i + 1);
      // A lone percent sign is an error, so "50%" has to be written "50%%".
      if (end == std::string::npos) return Fail(token, "a '%' without its closing '%'");
      const std::string_view name(text.data() + i + 1, end - i - 1);
      // Nothing between the two signs means a literal one: in "50%%" the first is at index 2 and
      // the next at 3, which leaves an empty name.
      if (name.empty()) {
        out->push_back('%');
      } else {
        auto found = replacements_.find(name);
        if (found == replacements_.end()) {
          return Fail(token, "unknown replacement %" + std::string(name) + "%");
        }
        // The inserted text is not scanned again, so percent signs in a replacement stay as they
        // are.
        out->append(found->second);
      }
      // Jumps to the closing sign; the loop's own increment then steps past it.
      i = end;
    }
    return true;
  }

  static bool IsRule(std::string_view word) {
    return EqualsNoCase(word, "NoRemove") || EqualsNoCase(word, "ForceRemove") ||
           EqualsNoCase(word, "Delete");
  }

  const Token& Peek() const { return tokens_[pos_]; }
  const Token& Next() {
    const Token& token = tokens_[pos_];
    // Stays on the end token once it is reached, so further calls keep returning it and the index
    // never leaves the list.
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return token;
  }
  // The token Next gave last, for messages about one just refused. At the end of the text Next has
  // not moved, so this is the token before the end and the message names its line.
  const Token& Previous() const { return tokens_[pos_ == 0 ? 0 : pos_ - 1]; }

  bool Fail(const Token& at, const std::string& message) {
    error_ = "line " + std::to_string(at.line) + ": " + message;
    return false;
  }

  const std::vector<Token>& tokens_;
  const RegistryReplacements& replacements_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

bool ParseRegistryScript(std::string_view text, const RegistryReplacements& replacements,
                         RegistryScript* script, std::string* error) {
  std::vector<Token> tokens;
  std::string message;
  // Only this call needs the lexer, since tokens hold copies of their text. A text of nothing but
  // blanks gives the end token alone and parses to an empty script.
  if (!Lexer(text).Split(&tokens, &message)) {
    if (error != nullptr) *error = message;
    return false;
  }
  Parser parser(tokens, replacements);
  // Built apart from *script, so a failure halfway leaves the caller's object untouched.
  RegistryScript parsed;
  if (!parser.ParseScript(&parsed)) {
    if (error != nullptr) *error = parser.error();
    return false;
  }
  *script = std::move(parsed);
  return true;
}
