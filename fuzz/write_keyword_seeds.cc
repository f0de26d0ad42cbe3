// Writes the seed corpora of the keyword engine's fuzz targets: a few small
// keyword sources (as source text, and compiled into compiled keyword files
// by the engine's own compiler and writer) and a few texts.
//
//   write_keyword_seeds COMPILED_DIR SOURCE_DIR TEXT_DIR
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/compiled_keyword_file.h"
#include "engine/keyword_source_compiler.h"
#include "engine/normalize_text.h"

namespace {

// Together these cover brace groups, a phrase that extends a shorter one, spaced punctuation, a
// negative and a large number, lines with no number, and a last line without a line ending.
constexpr std::string_view kSources[] = {
    "car|1\r\ncar dealer|2\r\n",
    "{car,cars}|1\r\n{car,cars} dealer|2\r\n",
    "data base|2\r\ndata bases|5\r\n",
    "bank|1\r\nbank account|2\r\n{account,accounts}|3\r\n",
    "{stol,stola,stolu,stolom}|3\r\nstol x|2\r\nstol y|4\r\n",
    "{e - mail,e - mails}|2\r\npost / box|7\r\nx|2000\r\ny|-3\r\n",
    "{a,b}|2\r\nbank x\r\nloan y\r\nbank z\r\n",
    "big {red,green} {car,cars}|4\r\n{big red car,small red car}|1\r\nbig|1",
};

constexpr std::string_view kTexts[] = {
    "Hello, world!",
    "  a  b\r\nc",
    "{a-b,c}|2\r\n",
    "word  |3 \r\n  next",
    "The bank account is open. Two accounts, one data bases!",
    "a.. (b) [c] \"d\" 'e' ;:?/\xc0\xe0\xff",
};

// Creates or truncates the file, in binary mode so that the bytes land unchanged. The directory
// must already exist: otherwise opening fails, the write then does nothing and the result is
// false.
bool Write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s COMPILED_DIR SOURCE_DIR TEXT_DIR\n", argv[0]);
    return 2;
  }
  // Runs on through both loops: the eight sources take seed0 to seed7, so the six texts start at
  // text8 and end at text13.
  int number = 0;
  for (std::string_view source : kSources) {
    const std::string name = "seed" + std::to_string(number++);
    KeywordDictionary dictionary;
    // Only the compiled file is made from the normalized text; the .txt of the same name gets the
    // source bytes as listed above.
    CompileKeywordSource(&dictionary, NormalizeText(source, 1, kKeywordSourceForm));
    const ByteBuffer file = EncodeCompiledKeywordFile(dictionary);
    if (!Write(std::string(argv[1]) + "/" + name + ".bdb",
               std::string_view(reinterpret_cast<const char*>(file.data()), file.size())) ||
        !Write(std::string(argv[2]) + "/" + name + ".txt", source)) {
      return 1;
    }
  }
  for (std::string_view text : kTexts) {
    if (!Write(std::string(argv[3]) + "/text" + std::to_string(number++) + ".txt", text)) return 1;
  }
  return 0;
}
