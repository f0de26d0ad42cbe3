/*
 * Builds the whole benchmark input from one seeded random engine: a lexicon of stems, then each
 * set's source lines along with the surface forms they stand for, and last the running text. Every
 * step draws from the same engine, so the order of the steps and of the draws inside them is part
 * of what a seed means; a draw added or moved changes the data after it. The text takes its
 * vocabulary from the forms gathered while the sets are written, so it has to come last.
 */
#include "bench/keyword_bench_corpus.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string_view>
#include <unordered_set>

namespace {

// Endings a stem may take, in the style of inflecting languages ("" is the
// bare stem).
const std::vector<std::vector<std::string>> kParadigms = {
    {"", "s"},
    {"", "s", "ed", "ing"},
    {"a", "u", "om", "e", "ami", "y"},
    {"", "a", "u", "om", "e", "ov", "ami"},
    {"o", "a", "u", "om"},
    {"", "er", "est", "ly"},
    {"ion", "ions", "ional"},
    {"", "es"},
};

struct Stem {
  std::string text;
  std::uint8_t paradigm;
};

class Generator {
 public:
  Generator(const CorpusShape& shape) : shape_(shape), random_(shape.seed) {}

  KeywordCorpus Run() {
    MakeLexicon();
    for (std::size_t s = 0; s < shape_.sets; ++s) MakeSet(static_cast<std::uint16_t>(s));
    MakeText();
    // Moves the result out of the member, so a Generator is good for one run.
    return std::move(corpus_);
  }

 private:
  std::string RandomWord(std::size_t min_length, std::size_t max_length) {
    static constexpr char kLetters[] = "eeeeaaaiiioooonnnrrrsssttlldcumpbgvkyhfwzjx";
    std::uniform_int_distribution<std::size_t> length(min_length, max_length);
    // The distribution includes its upper bound and sizeof counts the closing NUL, hence the minus
    // 2. A letter repeated in the table comes up that much more often.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string word(length(random_), ' ');
    for (char& c : word) c = kLetters[letter(random_)];
    return word;
  }

  void MakeLexicon() {
    std::unordered_set<std::string> seen;
    std::uniform_int_distribution<int> paradigm(0, static_cast<int>(kParadigms.size()) - 1);
    while (lexicon_.size() < shape_.lexicon_stems) {
      std::string stem = RandomWord(3, 9);
      // A repeated stem is drawn again, so stems are distinct. Forms need not be: the stem "cat"
      // with the ending "s" equals the bare stem "cats".
      if (seen.insert(stem).second) {
        lexicon_.push_back({std::move(stem), static_cast<std::uint8_t>(paradigm(random_))});
      }
    }
  }

  std::vector<std::string> FormsOf(const Stem& stem) const {
    std::vector<std::string> forms;
    for (const std::string& ending : kParadigms[stem.paradigm]) forms.push_back(stem.text + ending);
    return forms;
  }

  // A stem for set s: half from the set's own subject region of the lexicon,
  // half from anywhere, so that sets share part of their vocabulary.
  const Stem& PickStem(std::uint16_t s) {
    std::uniform_real_distribution<double> unit(0, 1);
    // A region is four shares of the lexicon wide and starts at the set's own share, so
    // neighbouring sets overlap. With 120000 stems and 300 sets a share is 400: set 0 draws from 0
    // to 1599, set 1 from 400 to 1999, and the last sets wrap round to the start.
    const std::size_t region = lexicon_.size() / shape_.sets * 4;
    std::size_t index;
    if (unit(random_) < 0.5) {
      index = (s * (lexicon_.size() / shape_.sets) +
               static_cast<std::size_t>(unit(random_) * static_cast<double>(region))) %
              lexicon_.size();
    } else {
      index = static_cast<std::size_t>(unit(random_) * static_cast<double>(lexicon_.size()));
    }
    return lexicon_[std::min(index, lexicon_.size() - 1)];
  }

  std::int16_t PickGroup() {
    std::uniform_int_distribution<int> common(1, 4), rare(5, 30), which(0, 9);
    // About one line in ten gets a group from 5 to 30, the others one from 1 to 4.
    return static_cast<std::int16_t>(which(random_) == 0 ? rare(random_) : common(random_));
  }

  // {"ka", "kas"} becomes "{ka,kas}", while a single form stays without braces. The list must not
  // be empty.
  static std::string Braced(const std::vector<std::string>& forms) {
    if (forms.size() == 1) return forms.front();
    std::string list = "{";
    for (const std::string& form : forms) list += (list.size() > 1 ? "," : "") + form;
    return list + "}";
  }

  // `forms` has to be the full expansion of `phrase`, since the two are written side by side and
  // nothing compares them.
  void AddLine(std::string* source, const std::string& phrase, std::int16_t group,
               const std::vector<std::string>& forms, std::uint16_t s) {
    *source += phrase + "|" + std::to_string(group) + "\r\n";
    for (const std::string& form : forms) corpus_.forms.push_back({form, s, group});
    ++corpus_.lines;
  }

  void MakeSet(std::uint16_t s) {
    std::string source;
    std::string previous_head;
    std::uniform_real_distribution<double> unit(0, 1);
    std::size_t lines = 0;
    while (lines < shape_.lines_per_set) {
      const Stem& stem = PickStem(s);
      const double kind = unit(random_);
      // A variant list of the stem's forms, or one plain form.
      std::vector<std::string> head_forms = FormsOf(stem);
      // Below 0.45 the line keeps all forms of the stem, from 0.45 to 0.65 it is one plain form,
      // and above that a phrase group starts, its head cut to one form in about 70% of cases.
      if (kind >= 0.45 && (kind < 0.65 || unit(random_) < 0.7)) head_forms.resize(1);
      const std::string head = Braced(head_forms);
      if (head == previous_head) continue;  // would join the previous group
      previous_head = head;

      if (kind < 0.65) {
        AddLine(&source, head, PickGroup(), head_forms, s);
        ++lines;
        continue;
      }
      // A phrase group: maybe the head alone, then one or two phrases.
      if (unit(random_) < 0.5) {
        AddLine(&source, head, PickGroup(), head_forms, s);
        ++lines;
      }
      const int phrases = unit(random_) < 0.6 ? 1 : 2;
      // The limit is tested again because the head's own line may just have filled the set; this
      // keeps each set at exactly lines_per_set lines.
      for (int p = 0; p < phrases && lines < shape_.lines_per_set; ++p) {
        std::string middle;
        if (unit(random_) < 0.3) middle = FormsOf(PickStem(s)).front() + " ";
        std::vector<std::string> last = FormsOf(PickStem(s));
        if (unit(random_) < 0.6) last.resize(1);
        std::vector<std::string> tail_forms;
        for (const std::string& word : last) tail_forms.push_back(middle + word);
        std::vector<std::string> forms;
        // Every head form meets every tail form: two heads and three tails give six surface forms
        // for one source line, all with the same group.
        for (const std::string& h : head_forms) {
          for (const std::string& t : tail_forms) forms.push_back(h + " " + t);
        }
        AddLine(&source, head + " " + Braced(tail_forms), PickGroup(), forms, s);
        ++lines;
      }
    }
    corpus_.sources.push_back(std::move(source));
  }

  void MakeText() {
    // The vocabulary of the text: every distinct form of the sets (phrases
    // included) and as many other words, in a random rank order.
    std::unordered_set<std::string_view> distinct;
    std::vector<std::string> vocabulary;
    // The views in `distinct` point into the strings of corpus_.forms, so that vector must not
    // change while they are in use.
    for (const SurfaceForm& form : corpus_.forms) {
      if (distinct.insert(form.text).second) vocabulary.push_back(form.text);
    }
    for (std::size_t i = 0; i < shape_.other_words; ++i) vocabulary.push_back(RandomWord(2, 11));
    // Without the shuffle the first sets' forms would take all the frequent ranks.
    std::shuffle(vocabulary.begin(), vocabulary.end(), random_);

    std::vector<double> cumulative(vocabulary.size());
    double total = 0;
    for (std::size_t rank = 0; rank < vocabulary.size(); ++rank) {
      // Each word owns an interval as wide as its weight. With exponent 1 three words give the
      // sums 1, 1.5 and 1.83, and a draw of 1.2 falls to the second word.
      total += 1.0 / std::pow(static_cast<double>(rank + 1), shape_.zipf_exponent);
      cumulative[rank] = total;
    }
    std::uniform_real_distribution<double> pick(0, total);
    std::uniform_int_distribution<int> punctuation(0, 99);

    std::string& text = corpus_.text;
    text.reserve(shape_.text_bytes + 64);
    bool sentence_start = true;
    std::size_t sentences = 0;
    while (text.size() < shape_.text_bytes) {
      const std::size_t rank = static_cast<std::size_t>(
          std::lower_bound(cumulative.begin(), cumulative.end(), pick(random_)) - cumulative.begin());
      std::string word = vocabulary[std::min(rank, vocabulary.size() - 1)];
      // The arithmetic needs a first letter from a to z, which holds because every vocabulary
      // entry starts with a letter of RandomWord.
      if (sentence_start) word[0] = static_cast<char>(word[0] - 'a' + 'A');
      sentence_start = false;
      text += word;
      const int p = punctuation(random_);
      if (p < 6) {
        text += ", ";
      } else if (p < 11) {
        text += ++sentences % 12 == 0 ? ".\r\n" : ". ";
        sentence_start = true;
      } else if (p < 12) {
        text += " (" + RandomWord(2, 6) + ") ";
      } else if (p < 13) {
        text += " - ";
      } else {
        text += ' ';
      }
    }
  }

  const CorpusShape& shape_;
  std::mt19937_64 random_;
  std::vector<Stem> lexicon_;
  KeywordCorpus corpus_;
};

}  // namespace

KeywordCorpus GenerateKeywordCorpus(const CorpusShape& shape) { return Generator(shape).Run(); }
