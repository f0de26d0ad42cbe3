/*
 * Builds the registry script of a class: two ProgID keys that lead to the class id, then the class
 * key that names both ProgIDs. Names and descriptions pass through Name or Quoted on their way in,
 * so quotes, percent signs and spaces cannot break the syntax.
 */
#include "com_frame/class_registration_script.h"

#include "platform/com/guid_text.h"

namespace {

// A script string: quoted, with quotes doubled and percent signs escaped.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // For example, It's 100% odd becomes 'It''s 100%% odd'.
    if (c == '\'' || c == '%') out += c;  // doubled: '' and %%
    out += c;
  }
  return out + "'";
}

// A key name: bare when it is a plain word, else quoted.
std::string Name(const std::string& name) {
  // An empty name has no bare form, so it is written as ''.
  if (name.empty()) return Quoted(name);
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (!plain) return Quoted(name);
  }
  return name;
}

}  // namespace

std::string ClassRegistrationScript(const CLSID& clsid, const ClassRegistration& registration) {
  const std::string id = GuidToString(clsid);
  const std::string description = Quoted(registration.description);
  const std::string progid = registration.progid;
  const std::string independent = registration.version_independent_progid;
  std::string script = "HKCR\n{\n";
  for (const std::string& key : {progid, independent}) {
    script += "\t" + Name(key) + " = s " + description + "\n\t{\n";
    script += "\t\tCLSID = s '" + id + "'\n\t}\n";
  }
  script += "\tNoRemove CLSID\n\t{\n";
  script += "\t\tForceRemove " + id + " = s " + description + "\n\t\t{\n";
  script += "\t\t\tProgID = s " + Quoted(progid) + "\n";
  script += "\t\t\tVersionIndependentProgID = s " + Quoted(independent) + "\n";
  // Written without Quoted, which would double the percent signs and turn the placeholder into
  // plain text.
  script += "\t\t\tInprocServer32 = s '%MODULE%'\n\t\t\t{\n";
  script += "\t\t\t\tval ThreadingModel = s 'both'\n\t\t\t}\n";
  script += "\t\t}\n\t}\n}\n";
  return script;
}

std::string RegistrationScriptOf(const ObjectMapEntry& entry) {
  // Only null selects the generator; an empty script still counts as the entry's own.
  if (entry.script != nullptr) return entry.script;
  return ClassRegistrationScript(entry.clsid, entry.registration);
}
