// The small translation document through its interfaces, early-bound and
// late-bound.
#include "template_store/translation_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyzer_base/template_store.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_variant.h"

namespace {

// Only B is switched on, so the tests can see whether a flag travels with its dictionary when the
// list is reordered.
TranslationDocumentContent FourDictionaries() {
  return {"Law", {{"A", false}, {"B", true}, {"C", false}, {"D", false}}};
}

// Shows the list as text, with '+' after an enabled name: the starting content gives "AB+CD". It
// uses EXPECT because a fatal assertion cannot be used in a function that returns a value.
std::string Order(ITranslationDocument* document) {
  TranslationDocumentContent content;
  EXPECT_EQ(ReadTranslationDocument(document, &content), S_OK);
  std::string order;
  for (const DocumentDictionary& dictionary : content.dictionaries) {
    order += dictionary.name;
    if (dictionary.enabled) order += '+';
  }
  return order;
}

// Gives each test a fresh document together with its settings and list, so changes made by one
// test do not reach another.
class TranslationDocumentTest : public ::testing::Test {
 protected:
  // Walks from the document to its settings and from there to the list. A fatal failure here keeps
  // the test body from running with empty pointers.
  void SetUp() override {
    ASSERT_EQ(CreateTranslationDocument(FourDictionaries(), document_.put()), S_OK);
    ComPtr<ITranslationSettings> settings;
    ASSERT_EQ(document_->GetTranslationSettings(settings.put()), S_OK);
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->GetDictionaryList(list_.put()), S_OK);
    ASSERT_TRUE(list_);
    settings_ = settings;
  }

  ComPtr<ITranslationDocument> document_;
  ComPtr<ITranslationSettings> settings_;
  ComPtr<IDictionaryList> list_;
};

// Checks that the document returns the content it was created with, and which interfaces can be
// queried from it.
TEST_F(TranslationDocumentTest, HoldsItsContentAndAnswersItsInterfaces) {
  TranslationDocumentContent content;
  ASSERT_EQ(ReadTranslationDocument(document_.get(), &content), S_OK);
  EXPECT_EQ(content, FourDictionaries());

  const IID kAnswered[] = {IID_IUnknown, IID_IDispatch, IID_ITranslationDocument,
                           IID_ITranslationSettings, IID_IDictionaryList};
  // The settings and list interfaces are also reached from the document pointer by a query, not
  // only through the getters used in SetUp.
  for (const IID& iid : kAnswered) {
    ComPtr<IUnknown> answer;
    EXPECT_EQ(document_.As(iid, &answer), S_OK);
  }
  ComPtr<IUnknown> none;
  // An interface that is not supported must give the error and also leave the output pointer
  // empty.
  EXPECT_EQ(document_.As(IID_ITemplateStore, &none), E_NOINTERFACE);
  EXPECT_FALSE(none);
}

TEST_F(TranslationDocumentTest, PutTemplateNameReplacesTheName) {
  ScopedBstr name(BstrFromAnsi("\xCF\xF0\xE0\xE2\xEE"));  // "Право" in windows-1251
  ASSERT_EQ(settings_->PutTemplateName(name.get()), S_OK);
  ScopedBstr read;
  ASSERT_EQ(settings_->GetTemplateName(read.out()), S_OK);
  EXPECT_EQ(AnsiFromBstr(read.get()), "\xCF\xF0\xE0\xE2\xEE");
  ASSERT_EQ(settings_->PutTemplateName(nullptr), S_OK);  // null is the empty string
  ASSERT_EQ(settings_->GetTemplateName(read.out()), S_OK);
  // An empty name comes back as a real string of length zero, not as a null pointer.
  ASSERT_NE(read.get(), nullptr);
  EXPECT_EQ(read.length(), 0u);
}

// The steps share one list, so each expected order builds on the one before, and inserting or
// removing a step changes those after it.
TEST_F(TranslationDocumentTest, ListOperationsInSequence) {
  // Applied in order to the list A B+ C D ('+': switched on).
  struct Step {
    enum { kMove, kEnable, kDisable, kReset } operation;
    SHORT from;
    SHORT to;
    const char* order_after;
  };
  // A move takes the entry out and inserts it so that it ends at position "to". From D A B+ C,
  // moving 0 to 2 leaves A B+ C and then gives A B+ D C; a swap would give B+ A D C. Reset
  // restores both the order and the flags the document was created with.
  constexpr Step kSteps[] = {
      {Step::kMove, 3, 0, "DAB+C"},
      {Step::kMove, 0, 2, "AB+DC"},
      {Step::kMove, 1, 1, "AB+DC"},
      {Step::kEnable, 3, 0, "AB+DC+"},
      {Step::kDisable, 1, 0, "ABDC+"},
      {Step::kReset, 0, 0, "AB+CD"},
      {Step::kMove, 0, 3, "B+CDA"},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.order_after);
    switch (step.operation) {
      case Step::kMove: EXPECT_EQ(list_->MoveDictionary(step.from, step.to), S_OK); break;
      case Step::kEnable: EXPECT_EQ(list_->SetDictionaryEnabled(step.from, 1), S_OK); break;
      case Step::kDisable: EXPECT_EQ(list_->SetDictionaryEnabled(step.from, 0), S_OK); break;
      case Step::kReset: EXPECT_EQ(list_->ResetDictionaries(), S_OK); break;
    }
    // Changes go in through the list but are read back through the document, so both must show the
    // same state.
    EXPECT_EQ(Order(document_.get()), step.order_after);
  }
}

// A name that is not found is no error: the call returns S_OK and the position is -1. The "a" row
// shows that case matters, and "AB" that neighbouring names are not run together.
TEST_F(TranslationDocumentTest, FindDictionaryComparesByteExact) {
  struct Row {
    const char* name;
    SHORT position;
  };
  constexpr Row kRows[] = {{"A", 0}, {"D", 3}, {"a", -1}, {"", -1}, {"AB", -1}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScopedBstr name(BstrFromAnsi(row.name));
    // No row expects 99, so a call that leaves the position unwritten is noticed.
    SHORT position = 99;
    EXPECT_EQ(list_->FindDictionary(name.get(), &position), S_OK);
    EXPECT_EQ(position, row.position);
  }
}

TEST_F(TranslationDocumentTest, BadPositionsAndPointersAreRefused) {
  // With four entries the valid positions are 0 to 3, so 4 is the first one past the end.
  const SHORT kBad[] = {-1, 4, 32767};
  for (SHORT bad : kBad) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(list_->MoveDictionary(bad, 0), DISP_E_BADINDEX);
    EXPECT_EQ(list_->MoveDictionary(0, bad), DISP_E_BADINDEX);
    EXPECT_EQ(list_->SetDictionaryEnabled(bad, 1), DISP_E_BADINDEX);
    ScopedBstr name;
    EXPECT_EQ(list_->GetDictionaryName(bad, name.out()), DISP_E_BADINDEX);
    LONG enabled = 7;
    EXPECT_EQ(list_->GetDictionaryEnabled(bad, &enabled), DISP_E_BADINDEX);
    // A refused call must not touch the output.
    EXPECT_EQ(enabled, 7);
  }
  // After all the refused moves and switches the list is still in its first state.
  EXPECT_EQ(Order(document_.get()), "AB+CD");
  EXPECT_EQ(list_->FindDictionary(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(list_->GetDictionaryCount(nullptr), E_POINTER);
  EXPECT_EQ(settings_->GetDictionaryList(nullptr), E_POINTER);
  EXPECT_EQ(settings_->GetTemplateName(nullptr), E_POINTER);
  EXPECT_EQ(document_->GetTranslationSettings(nullptr), E_POINTER);
  // The reserved members can be called, but answer E_NOTIMPL.
  EXPECT_EQ(document_->Reserved1(), E_NOTIMPL);
  EXPECT_EQ(settings_->Reserved14(), E_NOTIMPL);
  EXPECT_EQ(list_->Reserved5(), E_NOTIMPL);
  EXPECT_EQ(CreateTranslationDocument(FourDictionaries(), nullptr), E_POINTER);

  TranslationDocumentContent too_long;
  // One entry above the limit. Creation must refuse it and leave the pointer empty.
  too_long.dictionaries.resize(kMaxDocumentDictionaries + 1);
  ComPtr<ITranslationDocument> none;
  EXPECT_EQ(CreateTranslationDocument(too_long, none.put()), E_INVALIDARG);
  EXPECT_FALSE(none);
}

// Callers that know only IDispatch look up a number by name and then invoke it, so these names and
// numbers are a contract that must not change.
TEST_F(TranslationDocumentTest, LateBoundCallersReachTheDescribedMembers) {
  struct Row {
    IDispatch* object;
    const char16_t* name;
    DISPID dispid;
  };
  const Row kRows[] = {
      {document_.get(), u"GetTranslationSettings", 5},
      {settings_.get(), u"PutTemplateName", 9},
      {settings_.get(), u"GetDictionaryList", 15},
      {list_.get(), u"SetDictionaryEnabled", 4},
      {list_.get(), u"ResetDictionaries", 6},
      {list_.get(), u"MoveDictionary", 7},
      {list_.get(), u"FindDictionary", 8},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.name, row.name + std::char_traits<char16_t>::length(row.name)));
    // GetIDsOfNames takes pointers to writable characters, so the literal is copied into a string
    // first.
    std::u16string name(row.name);
    LPOLESTR names[] = {name.data()};
    DISPID dispid = 0;
    EXPECT_EQ(row.object->GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid), S_OK);
    EXPECT_EQ(dispid, row.dispid);
  }

  // PutTemplateName("Medicine") through Invoke.
  ScopedVariant argument;
  ASSERT_TRUE(argument.SetBstrFromAnsi("Medicine"));
  // One positional argument and no named ones.
  DISPPARAMS params = {argument.get(), nullptr, 1, 0};
  // 9 is the number the table above expects for PutTemplateName. The call passes null for the
  // result, exception and argument-error outputs.
  ASSERT_EQ(settings_->Invoke(9, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                              nullptr),
            S_OK);
  TranslationDocumentContent content;
  ASSERT_EQ(ReadTranslationDocument(document_.get(), &content), S_OK);
  EXPECT_EQ(content.template_name, "Medicine");
}

}  // namespace
