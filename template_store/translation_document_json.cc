/*
 * Converts a translation document's content to and from JSON, as text or as a file. Reading is
 * strict: the parsed tree is checked piece by piece, the first problem ends the work with false
 * and a message, and the caller's content is replaced only after everything has passed. Names are
 * UTF-8 in the JSON and ANSI in memory, so they are converted in both directions. The file
 * functions wrap the text functions and add the path to the error messages.
 */
#include "template_store/translation_document_json.h"

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/codepage/codepage.h"
#include "platform/fs/host_path.h"
#include "json/json_text.h"
#include "json/json_value.h"

using vxjson::JsonKindName;
using vxjson::JsonValue;

namespace {

bool Refuse(const JsonValue& at, const std::string& what, std::string* error) {
  if (error != nullptr) *error = "line " + std::to_string(at.line) + ": " + what;
  return false;
}

// The ANSI form of a UTF-8 name; false when the code page cannot hold it.
bool AnsiName(const JsonValue& value, const char* member, std::string* ansi,
              std::string* error) {
  if (value.kind != JsonValue::Kind::kString) {
    return Refuse(value, std::string("\"") + member + "\" must be a string, not " +
                             JsonKindName(value.kind),
                  error);
  }
  // JSON can carry a zero character through an escape, but code that handles the name as a C
  // string would see it end there.
  if (value.text.find('\0') != std::string::npos) {
    return Refuse(value, std::string("\"") + member + "\" holds a zero character", error);
  }
  *ansi = AnsiFromUtf8(value.text);
  // Converting back shows whether anything was lost: a character the code page lacks comes back as
  // something else, so the texts differ. By then *ansi is already written, which does no harm as
  // the callers drop their partly read content on false.
  if (Utf8FromAnsi(*ansi) != value.text) {
    return Refuse(value,
                  std::string("\"") + member + "\" holds characters the ANSI code page lacks",
                  error);
  }
  return true;
}

// Checks that `object` has only members of `allowed` names (the reader has
// refused a name that appears twice).
bool CheckMembers(const JsonValue& object, std::initializer_list<std::string_view> allowed,
                  std::string* error) {
  for (const auto& [name, value] : object.members) {
    bool known = false;
    for (std::string_view candidate : allowed) known = known || candidate == name;
    if (!known) return Refuse(value, "unknown member \"" + name + "\"", error);
  }
  return true;
}

// `enabled` may be left out and then keeps the struct's default, false; `name` is required.
bool ReadDictionary(const JsonValue& item, DocumentDictionary* dictionary, std::string* error) {
  if (item.kind != JsonValue::Kind::kObject) {
    return Refuse(item, std::string("a dictionary must be an object, not ") +
                            JsonKindName(item.kind),
                  error);
  }
  // Runs before the search for the name, so a misspelt member such as "nam" is reported as unknown
  // and not as a missing "name".
  if (!CheckMembers(item, {"name", "enabled"}, error)) return false;
  const JsonValue* name = item.Find("name");
  if (name == nullptr) return Refuse(item, "a dictionary needs a \"name\"", error);
  if (!AnsiName(*name, "name", &dictionary->name, error)) return false;
  if (const JsonValue* enabled = item.Find("enabled")) {
    if (enabled->kind != JsonValue::Kind::kBool) {
      return Refuse(*enabled, std::string("\"enabled\" must be a boolean, not ") +
                                  JsonKindName(enabled->kind),
                    error);
    }
    dictionary->enabled = enabled->boolean;
  }
  return true;
}

}  // namespace

bool ParseTranslationDocumentJson(std::string_view json, TranslationDocumentContent* content,
                                  std::string* error) {
  JsonValue root;
  std::string parse_error;
  // The parser's message is passed on as it is; the checks after this one build theirs through
  // Refuse.
  if (!vxjson::ParseJson(json, &root, &parse_error)) {
    if (error != nullptr) *error = std::move(parse_error);
    return false;
  }
  if (root.kind != JsonValue::Kind::kObject) {
    return Refuse(root, std::string("the document must be an object, not ") +
                            JsonKindName(root.kind),
                  error);
  }
  if (!CheckMembers(root, {"template", "dictionaries"}, error)) return false;
  TranslationDocumentContent read;
  // Both members are optional: an empty object {} gives an empty template name and no
  // dictionaries.
  if (const JsonValue* name = root.Find("template")) {
    if (!AnsiName(*name, "template", &read.template_name, error)) return false;
  }
  if (const JsonValue* list = root.Find("dictionaries")) {
    if (list->kind != JsonValue::Kind::kArray) {
      return Refuse(*list, std::string("\"dictionaries\" must be an array, not ") +
                               JsonKindName(list->kind),
                    error);
    }
    // The same limit as in CreateTranslationDocument, checked before the items are read, so an
    // accepted list is never too long to make a document from.
    if (list->items.size() > kMaxDocumentDictionaries) {
      return Refuse(*list, "more than " + std::to_string(kMaxDocumentDictionaries) +
                               " dictionaries",
                    error);
    }
    std::set<std::string> names;
    for (const JsonValue& item : list->items) {
      DocumentDictionary dictionary;
      if (!ReadDictionary(item, &dictionary, error)) return false;
      // insert reports false in `second` when the name is already there. Names have to be unique
      // because FindDictionary answers with the first match only. The set serves just this test;
      // the vector keeps the order of the JSON.
      if (!names.insert(dictionary.name).second) {
        return Refuse(item, "repeated dictionary \"" + Utf8FromAnsi(dictionary.name) + "\"",
                      error);
      }
      read.dictionaries.push_back(std::move(dictionary));
    }
  }
  *content = std::move(read);
  return true;
}

std::string TranslationDocumentJson(const TranslationDocumentContent& content) {
  std::string out = "{\n  \"template\": ";
  out += vxjson::JsonQuote(Utf8FromAnsi(content.template_name));
  out += ",\n  \"dictionaries\": [";
  for (std::size_t i = 0; i < content.dictionaries.size(); ++i) {
    const DocumentDictionary& dictionary = content.dictionaries[i];
    // The comma is written in front of each entry but the first, so none is left after the last
    // one, which JSON would not allow.
    out += i == 0 ? "\n    {\"name\": " : ",\n    {\"name\": ";
    out += vxjson::JsonQuote(Utf8FromAnsi(dictionary.name));
    out += dictionary.enabled ? ", \"enabled\": true}" : ", \"enabled\": false}";
  }
  // An empty list closes on the same line as [], while a filled one puts its bracket on a line of
  // its own.
  out += content.dictionaries.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

bool LoadTranslationDocumentFile(std::string_view path, TranslationDocumentContent* content,
                                 std::string* error) {
  std::ifstream file(HostPath(path), std::ios::binary);
  if (!file) {
    if (error != nullptr) *error = "cannot open " + std::string(path);
    return false;
  }
  // The extra parentheses around the first argument keep this from being read as the declaration
  // of a function.
  const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) {
    if (error != nullptr) *error = "cannot read " + std::string(path);
    return false;
  }
  std::string parse_error;
  if (!ParseTranslationDocumentJson(json, content, &parse_error)) {
    if (error != nullptr) *error = std::string(path) + ": " + parse_error;
    return false;
  }
  return true;
}

bool SaveTranslationDocumentFile(std::string_view path, const TranslationDocumentContent& content,
                                 std::string* error) {
  // The text is complete before the file is opened, since opening with trunc discards the old
  // content.
  const std::string json = TranslationDocumentJson(content);
  std::ofstream file(HostPath(path), std::ios::binary | std::ios::trunc);
  if (file) file.write(json.data(), static_cast<std::streamsize>(json.size()));
  // Closing writes out what is still buffered, so a full disk may show only here; that is why the
  // stream is tested after the close.
  if (file) file.close();
  if (!file) {
    if (error != nullptr) *error = "cannot write " + std::string(path);
    return false;
  }
  return true;
}
