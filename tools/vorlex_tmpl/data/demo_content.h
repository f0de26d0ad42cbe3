// The demo installation as it is to be installed: the template store's
// content and the files of each direction's data folder, built from the
// demo source tree (data/ in the checkout, share/vorlex/demo when
// installed):
//
//   directions.json           {"directions":[{"dir_id":1,"name":"...","folder":"en-ru"}, ...]}
//   <folder>/templates.json   {"templates":[{"name":"LAW","dictionaries":["LAW","GEN"],
//                                            "words":"words/LAW.txt"}, ...]}   ("words" optional)
//   <folder>/infobdb.list     the readable template information list (template_info_list.h)
//   <folder>/keywords/<STEM>.kw   UTF-8 keyword source of the list's "<STEM>.bdb"
//   <folder>/words/*.txt      UTF-8 word lists, one entry a line
//
// Installed, the word lists become the templates' "SDBWORDS" streams in the
// ANSI code page with CR LF line ends; each keyword source is compiled (in
// the ANSI code page, for the direction's DirID) into the file the list
// names, and the list becomes "infobdb.tdx".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "template_store/store_content.h"

// One file of a direction's data folder (<TDX>\DATA\<folder>\<name>).
struct DemoFile {
  std::string folder;  // the direction's folder name, UTF-8
  std::string name;    // the file name, UTF-8
  std::string bytes;
};

struct DemoContent {
  StoreContent store;
  std::vector<DemoFile> files;
};

inline constexpr char kWordsStreamName[] = "SDBWORDS";
inline constexpr char kTemplateInfoFileName[] = "infobdb.tdx";

// The demo source folder: `chosen` when given; else
// <program folder>/../share/vorlex/demo when it exists; else the checkout's
// data folder the build names. Empty (and *error says where it looked) when
// none holds a "directions.json".
std::string FindDemoSource(const std::optional<std::string>& chosen, std::string* error);

// Reads and compiles the whole demo below `source`; false with *error
// naming the file and what is wrong. Names taken from the files (folders,
// word files, keyword files) must stay inside the tree: no absolute paths,
// no "..", no separators where a plain name belongs.
bool LoadDemoContent(const std::string& source, DemoContent* content, std::string* error);

// UTF-8 text as the ANSI code page with CR LF line ends (a leading byte
// order mark dropped; a final line end kept when the text had one).
std::string AnsiLinesFromUtf8(std::string_view utf8);
