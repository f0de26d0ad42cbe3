#include "platform/com/dispatch_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/com/bstr_convert.h"
#include "platform/com/dispatch_binding.h"
#include "platform/com/dispatch_impl.h"

namespace {

enum TesterKind : LONG { kKindNone = 0, kKindOne = 1, kKindTwo = 2 };

// {6E0A3C52-1D4B-4F0E-9A51-3C2B7D8E9F01}
DEFINE_GUID(IID_ITester, 0x6E0A3C52, 0x1D4B, 0x4F0E, 0x9A, 0x51, 0x3C, 0x2B, 0x7D, 0x8E, 0x9F,
            0x01);

// One method per parameter shape the binding knows.
struct ITester : IDispatch {
  virtual HRESULT Sum(LONG a, SHORT b, LONG* result) = 0;
  virtual HRESULT Describe(BSTR text, VARIANT option, BSTR* result) = 0;
  virtual HRESULT get_Flag(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Flag(VARIANT_BOOL value) = 0;
  virtual HRESULT Split(LONG value, LONG* high, BSTR* low) = 0;
  virtual HRESULT Scaled(LONG a, LONG b, LONG* result) = 0;
  virtual HRESULT Swap(VARIANT* value) = 0;
  virtual HRESULT Echo(IUnknown* object, IUnknown** result) = 0;
  virtual HRESULT get_Self(ITester** result) = 0;
  virtual HRESULT Fail() = 0;
  virtual HRESULT get_Count(UINT* value) = 0;
  virtual HRESULT Kind(TesterKind kind, LONG* result) = 0;
  virtual HRESULT Hidden() = 0;  // a slot the table does not describe
};

constexpr DispatchParam kSumParams[] = {
    {"a", VT_I4, kParamIn}, {"b", VT_I2, kParamIn}, {"result", VT_I4, kParamOut | kParamRetval}};
constexpr DispatchParam kDescribeParams[] = {{"text", VT_BSTR, kParamIn},
                                             {"option", VT_VARIANT, kParamIn | kParamOptional},
                                             {"result", VT_BSTR, kParamOut | kParamRetval}};
constexpr DispatchParam kFlagGetParams[] = {{"value", VT_BOOL, kParamOut | kParamRetval}};
constexpr DispatchParam kFlagPutParams[] = {{"value", VT_BOOL, kParamIn}};
constexpr DispatchParam kSplitParams[] = {
    {"value", VT_I4, kParamIn}, {"high", VT_I4, kParamOut}, {"low", VT_BSTR, kParamOut}};
constexpr DispatchParam kScaledParams[] = {{"a", VT_I4, kParamIn},
                                           {"b", VT_I4, kParamIn | kParamOptional},
                                           {"result", VT_I4, kParamOut | kParamRetval}};
constexpr DispatchParam kSwapParams[] = {
    {"value", VT_VARIANT, kParamIn | kParamOut | kParamOptional}};
constexpr DispatchParam kEchoParams[] = {{"object", VT_UNKNOWN, kParamIn},
                                         {"result", VT_UNKNOWN, kParamOut | kParamRetval}};
constexpr DispatchParam kSelfParams[] = {{"result", VT_DISPATCH, kParamOut | kParamRetval}};
constexpr DispatchParam kCountParams[] = {{"value", VT_UINT, kParamOut | kParamRetval}};
constexpr DispatchParam kKindParams[] = {{"kind", VT_I4, kParamIn},
                                         {"result", VT_I4, kParamOut | kParamRetval}};

constexpr DispatchMember kTesterMembers[] = {
    DispatchMethod<&ITester::Sum>("Sum", 1, kSumParams, "method Sum"),
    DispatchMethod<&ITester::Describe>("Describe", 2, kDescribeParams),
    DispatchPropertyGet<&ITester::get_Flag>("Flag", 3, kFlagGetParams),
    DispatchPropertyPut<&ITester::put_Flag>("Flag", 3, kFlagPutParams),
    DispatchMethod<&ITester::Split>("Split", 4, kSplitParams),
    DispatchMethod<&ITester::Scaled>("Scaled", 5, kScaledParams),
    DispatchMethod<&ITester::Swap>("Swap", 6, kSwapParams),
    DispatchMethod<&ITester::Echo>("Echo", 7, kEchoParams),
    DispatchPropertyGet<&ITester::get_Self>("Self", 8, kSelfParams),
    DispatchMethod<&ITester::Fail>("Fail", 9, "method Fail"),
    DispatchPropertyGet<&ITester::get_Count>("Count", 10, kCountParams),
    DispatchMethod<&ITester::Kind>("Kind", 11, kKindParams),
};

constexpr DispatchInterface kTesterTable = {"ITester", IID_ITester, "ITester Interface",
                                            kTesterMembers};

// A type library description with an enumeration, as the provider's has.
constexpr DispatchEnumValue kKindValues[] = {
    {"kKindNone", 0, nullptr}, {"kKindOne", 1, "one"}, {"kKindTwo", 2, "two"}};
constexpr DispatchEnum kEnums[] = {{"TesterKind", nullptr, kKindValues}};
constexpr const DispatchInterface* kInterfaces[] = {&kTesterTable};
// {6E0A3C52-1D4B-4F0E-9A51-3C2B7D8E9F02}
DEFINE_GUID(CLSID_Tester, 0x6E0A3C52, 0x1D4B, 0x4F0E, 0x9A, 0x51, 0x3C, 0x2B, 0x7D, 0x8E, 0x9F,
            0x02);
constexpr DispatchCoclass kCoclasses[] = {{CLSID_Tester, "Tester", "Tester Class", kInterfaces}};
constexpr TypeLibrary kTesterLibrary = {
    .libid = CLSID_Tester,
    .name = "TESTERLib",
    .help = "Tester 1.0 Type Library",
    .major_version = 1,
    .minor_version = 0,
    .lcid = 0x409,
    .interfaces = kInterfaces,
    .coclasses = kCoclasses,
    .enums = kEnums,
};
static_assert(kTesterLibrary.enums[0].values[2].value == 2);
static_assert(kTesterTable.members[3].kind == DispatchMemberKind::kPropertyPut);
static_assert(kTesterTable.members[9].param_count == 0);

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class Tester final : public DispatchImpl<ITester, kTesterTable> {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITester) {
      *ppv = static_cast<ITester*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }  // lives on the test's stack

  HRESULT Sum(LONG a, SHORT b, LONG* result) override {
    *result = a + b;
    return S_OK;
  }
  // "text|vt|value" where value is the scode in hex for VT_ERROR, the
  // number for VT_I4 and the text for VT_BSTR.
  HRESULT Describe(BSTR text, VARIANT option, BSTR* result) override {
    char value[32] = "";
    if (option.vt == VT_ERROR) std::snprintf(value, sizeof value, "%08X", unsigned(option.scode));
    if (option.vt == VT_I4) std::snprintf(value, sizeof value, "%d", option.lVal);
    std::u16string out =
        std::u16string(BstrView(text)) + u"|" + Wide(std::to_string(option.vt)) + u"|" +
        (option.vt == VT_BSTR ? std::u16string(BstrView(option.bstrVal)) : Wide(value));
    *result = SysAllocStringLen(out.data(), static_cast<UINT>(out.size()));
    return S_OK;
  }
  HRESULT get_Flag(VARIANT_BOOL* value) override {
    *value = flag_;
    return S_OK;
  }
  HRESULT put_Flag(VARIANT_BOOL value) override {
    flag_ = value;
    return S_OK;
  }
  HRESULT Split(LONG value, LONG* high, BSTR* low) override {
    *high = value / 100;
    *low = BstrFromAnsi(std::to_string(value % 100));
    return S_OK;
  }
  HRESULT Scaled(LONG a, LONG b, LONG* result) override {
    *result = a * 10 + b;
    return S_OK;
  }
  HRESULT Swap(VARIANT* value) override {
    swap_saw_ = value->vt;
    VariantClear(value);
    value->vt = VT_I4;
    value->lVal = 7;
    return S_OK;
  }
  HRESULT Echo(IUnknown* object, IUnknown** result) override {
    if (object != nullptr) object->AddRef();
    *result = object;
    return S_OK;
  }
  HRESULT get_Self(ITester** result) override {
    AddRef();
    *result = this;
    return S_OK;
  }
  HRESULT Fail() override { return E_FAIL; }
  HRESULT get_Count(UINT* value) override {
    *value = 3;
    return S_OK;
  }
  HRESULT Kind(TesterKind kind, LONG* result) override {
    *result = kind * 100;
    return S_OK;
  }
  HRESULT Hidden() override { return S_OK; }

  ULONG references() const { return references_; }
  VARTYPE swap_saw() const { return swap_saw_; }

 private:
  ULONG references_ = 1;
  VARIANT_BOOL flag_ = VARIANT_FALSE;
  VARTYPE swap_saw_ = VT_EMPTY;
};

// An argument of a table row, in call order.
struct Arg {
  VARTYPE vt;  // VT_EMPTY ends the list; VT_ERROR is the omitted marker
  LONG number;
  const char16_t* text;
};
constexpr Arg I4(LONG n) { return {VT_I4, n, nullptr}; }
constexpr Arg I2(SHORT n) { return {VT_I2, n, nullptr}; }
constexpr Arg Text(const char16_t* t) { return {VT_BSTR, 0, t}; }
constexpr Arg Omitted() { return {VT_ERROR, DISP_E_PARAMNOTFOUND, nullptr}; }

// Builds DISPPARAMS from arguments in call order (stored reversed).
class Arguments {
 public:
  explicit Arguments(const std::vector<Arg>& args) : variants_(args.size()) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      ScopedVariant& v = variants_[args.size() - 1 - i];
      switch (args[i].vt) {
        case VT_I4:
          v.SetI4(args[i].number);
          break;
        case VT_I2:
          v.SetI2(static_cast<SHORT>(args[i].number));
          break;
        case VT_BSTR:
          v.TakeBstr(SysAllocString(args[i].text));
          break;
        default:
          v.SetError(args[i].number);
          break;
      }
    }
    params_.rgvarg = args.empty() ? nullptr : variants_[0].get();
    params_.cArgs = static_cast<UINT>(args.size());
  }
  DISPPARAMS* params() { return &params_; }
  VARIANT* at(std::size_t reversed_index) { return variants_[reversed_index].get(); }

 private:
  std::vector<ScopedVariant> variants_;
  DISPPARAMS params_{nullptr, nullptr, 0, 0};
};

constexpr UINT kNoArgError = 0xFFFF;

struct InvokeRow {
  const char* label;
  DISPID dispid;
  WORD flags;
  std::array<Arg, 3> args;
  HRESULT expected;
  UINT expected_arg_error;
  VARTYPE result_vt;
  LONG result_number;
  const char16_t* result_text;
};

constexpr WORD kMethod = DISPATCH_METHOD;
constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr Arg kEnd = {VT_EMPTY, 0, nullptr};

constexpr InvokeRow kInvokeRows[] = {
    // clang-format off
    {"all arguments", 1, kMethod, {I4(2), I2(3), kEnd}, S_OK, kNoArgError, VT_I4, 5, nullptr},
    {"text coerced to LONG", 1, kMethod, {Text(u"7"), I2(3), kEnd}, S_OK, kNoArgError, VT_I4, 10, nullptr},
    {"LONG coerced to SHORT", 1, kMethod, {I4(2), I4(-4), kEnd}, S_OK, kNoArgError, VT_I4, -2, nullptr},
    {"text that is no number", 1, kMethod, {Text(u"x"), I2(3), kEnd}, DISP_E_TYPEMISMATCH, 1, VT_EMPTY, 0, nullptr},
    {"overflowing SHORT", 1, kMethod, {I4(1), I4(40000), kEnd}, DISP_E_OVERFLOW, 0, VT_EMPTY, 0, nullptr},
    {"too few", 1, kMethod, {I4(1), kEnd, kEnd}, DISP_E_BADPARAMCOUNT, kNoArgError, VT_EMPTY, 0, nullptr},
    {"too many", 1, kMethod, {I4(1), I2(2), I4(3)}, DISP_E_BADPARAMCOUNT, kNoArgError, VT_EMPTY, 0, nullptr},
    {"omitted marker for a required", 1, kMethod, {I4(1), Omitted(), kEnd}, DISP_E_TYPEMISMATCH, 0, VT_EMPTY, 0, nullptr},
    {"optional VARIANT omitted", 2, kMethod, {Text(u"a"), kEnd, kEnd}, S_OK, kNoArgError, VT_BSTR, 0, u"a|10|80020004"},
    {"optional VARIANT marker", 2, kMethod, {Text(u"a"), Omitted(), kEnd}, S_OK, kNoArgError, VT_BSTR, 0, u"a|10|80020004"},
    {"optional VARIANT given", 2, kMethod, {Text(u"a"), I4(5), kEnd}, S_OK, kNoArgError, VT_BSTR, 0, u"a|3|5"},
    {"VARIANT kept as passed", 2, kMethod, {I4(9), Text(u"t"), kEnd}, S_OK, kNoArgError, VT_BSTR, 0, u"9|8|t"},
    {"typed optional omitted", 5, kMethod, {I4(4), kEnd, kEnd}, S_OK, kNoArgError, VT_I4, 40, nullptr},
    {"typed optional marker", 5, kMethod, {I4(4), Omitted(), kEnd}, S_OK, kNoArgError, VT_I4, 40, nullptr},
    {"typed optional given", 5, kMethod, {I4(4), I4(2), kEnd}, S_OK, kNoArgError, VT_I4, 42, nullptr},
    {"property get", 3, kGet, {kEnd, kEnd, kEnd}, S_OK, kNoArgError, VT_BOOL, VARIANT_FALSE, nullptr},
    {"property get as Basic asks", 3, kMethod | kGet, {kEnd, kEnd, kEnd}, S_OK, kNoArgError, VT_BOOL, VARIANT_FALSE, nullptr},
    {"property get as a method", 3, kMethod, {kEnd, kEnd, kEnd}, DISP_E_MEMBERNOTFOUND, kNoArgError, VT_EMPTY, 0, nullptr},
    {"method as a property get", 1, kGet, {I4(1), I2(1), kEnd}, DISP_E_MEMBERNOTFOUND, kNoArgError, VT_EMPTY, 0, nullptr},
    {"unsigned retval", 10, kGet, {kEnd, kEnd, kEnd}, S_OK, kNoArgError, VT_UINT, 3, nullptr},
    {"enum parameter", 11, kMethod, {I4(kKindTwo), kEnd, kEnd}, S_OK, kNoArgError, VT_I4, 200, nullptr},
    {"member's failure as it is", 9, kMethod, {kEnd, kEnd, kEnd}, E_FAIL, kNoArgError, VT_EMPTY, 0, nullptr},
    {"unknown dispid", 99, kMethod, {kEnd, kEnd, kEnd}, DISP_E_MEMBERNOTFOUND, kNoArgError, VT_EMPTY, 0, nullptr},
    // clang-format on
};

std::vector<Arg> ArgList(const std::array<Arg, 3>& args) {
  std::vector<Arg> list;
  for (const Arg& arg : args) {
    if (arg.vt != VT_EMPTY) list.push_back(arg);
  }
  return list;
}

TEST(DispatchInvokeTest, RowsOfCallsGiveTheirResults) {
  Tester tester;
  for (const InvokeRow& row : kInvokeRows) {
    SCOPED_TRACE(row.label);
    Arguments args(ArgList(row.args));
    ScopedVariant result;
    UINT arg_error = kNoArgError;
    EXCEPINFO exception{};
    EXPECT_EQ(tester.Invoke(row.dispid, GUID_NULL, 0, row.flags, args.params(), result.get(),
                            &exception, &arg_error),
              row.expected);
    EXPECT_EQ(arg_error, row.expected_arg_error);
    EXPECT_EQ(result.type(), row.result_vt);
    if (row.result_vt == VT_BSTR) {
      EXPECT_EQ(BstrView(result.get()->bstrVal), std::u16string_view(row.result_text));
    } else if (row.result_vt != VT_EMPTY) {
      EXPECT_EQ(row.result_vt == VT_BOOL ? result.get()->boolVal : result.get()->lVal,
                row.result_number);
    }
    EXPECT_EQ(exception.scode, 0);
    EXPECT_EQ(exception.bstrDescription, nullptr);
  }
}

TEST(DispatchInvokeTest, ResultIsOptionalAndFreedWhenNotAskedFor) {
  Tester tester;
  Arguments args({Text(u"dropped")});
  EXPECT_EQ(tester.Invoke(2, GUID_NULL, 0, kMethod, args.params(), nullptr, nullptr, nullptr),
            S_OK);
  IUnknown* object = &tester;
  VARIANT byref_object{};
  byref_object.vt = VT_UNKNOWN | VT_BYREF;
  byref_object.ppunkVal = &object;
  DISPPARAMS params{&byref_object, nullptr, 1, 0};
  EXPECT_EQ(tester.Invoke(7, GUID_NULL, 0, kMethod, &params, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(tester.references(), 1u);
}

TEST(DispatchInvokeTest, ByReferenceInArgumentsAreReadThroughTheirPointer) {
  Tester tester;
  LONG a = 20;
  VARIANT inner{};
  inner.vt = VT_BSTR;
  inner.bstrVal = SysAllocString(u"5");
  VARIANT args[2]{};
  args[1].vt = VT_I4 | VT_BYREF;  // a
  args[1].plVal = &a;
  args[0].vt = VT_VARIANT | VT_BYREF;  // b, a variant holding text
  args[0].pvarVal = &inner;
  DISPPARAMS params{args, nullptr, 2, 0};
  ScopedVariant result;
  EXPECT_EQ(tester.Invoke(1, GUID_NULL, 0, kMethod, &params, result.get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(result.get()->lVal, 25);
  EXPECT_EQ(inner.vt, VT_BSTR);  // the caller's argument is left alone
  VariantClear(&inner);

  args[1].plVal = nullptr;  // a null reference cannot be read
  UINT arg_error = kNoArgError;
  EXPECT_EQ(tester.Invoke(1, GUID_NULL, 0, kMethod, &params, nullptr, nullptr, &arg_error),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(arg_error, 1u);
}

TEST(DispatchInvokeTest, OutParametersAreWrittenThroughMatchingReferences) {
  Tester tester;
  LONG high = 0;
  BSTR low = nullptr;
  VARIANT args[3]{};
  args[2].vt = VT_I4;
  args[2].lVal = 1234;
  args[1].vt = VT_I4 | VT_BYREF;
  args[1].plVal = &high;
  args[0].vt = VT_BSTR | VT_BYREF;
  args[0].pbstrVal = &low;
  DISPPARAMS params{args, nullptr, 3, 0};
  ScopedVariant result;
  ASSERT_EQ(tester.Invoke(4, GUID_NULL, 0, kMethod, &params, result.get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(high, 12);
  EXPECT_EQ(AnsiFromBstr(low), "34");
  EXPECT_EQ(result.type(), VT_EMPTY);  // no retval
  SysFreeString(low);

  // A variant reference receives the value with the parameter's type.
  VARIANT high_variant{};
  high_variant.vt = VT_BSTR;
  high_variant.bstrVal = SysAllocString(u"old");  // cleared before it is replaced
  args[1].vt = VT_VARIANT | VT_BYREF;
  args[1].pvarVal = &high_variant;
  low = nullptr;
  ASSERT_EQ(tester.Invoke(4, GUID_NULL, 0, kMethod, &params, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(high_variant.vt, VT_I4);
  EXPECT_EQ(high_variant.lVal, 12);
  SysFreeString(low);

  struct Row {
    const char* label;
    VARTYPE vt;
    void* pointer;
  };
  SHORT small = 0;
  const Row wrong[] = {{"reference of another type", VT_I2 | VT_BYREF, &small},
                       {"a value, not a reference", VT_I4, nullptr},
                       {"null reference", VT_I4 | VT_BYREF, nullptr}};
  for (const Row& row : wrong) {
    SCOPED_TRACE(row.label);
    args[1].vt = row.vt;
    args[1].byref = row.pointer;
    UINT arg_error = kNoArgError;
    EXPECT_EQ(tester.Invoke(4, GUID_NULL, 0, kMethod, &params, nullptr, nullptr, &arg_error),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(arg_error, 1u);
  }
}

TEST(DispatchInvokeTest, InOutVariantSeesTheCallersVariant) {
  Tester tester;
  VARIANT callers{};
  callers.vt = VT_I2;
  VARIANT arg{};
  arg.vt = VT_VARIANT | VT_BYREF;
  arg.pvarVal = &callers;
  DISPPARAMS params{&arg, nullptr, 1, 0};
  ASSERT_EQ(tester.Invoke(6, GUID_NULL, 0, kMethod, &params, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(tester.swap_saw(), VT_I2);
  EXPECT_EQ(callers.vt, VT_I4);
  EXPECT_EQ(callers.lVal, 7);

  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(tester.Invoke(6, GUID_NULL, 0, kMethod, &none, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(tester.swap_saw(), VT_ERROR);
}

TEST(DispatchInvokeTest, InterfaceResultsCarryTheirReference) {
  Tester tester;
  Arguments args({});
  ScopedVariant result;
  ASSERT_EQ(tester.Invoke(8, GUID_NULL, 0, kGet, args.params(), result.get(), nullptr, nullptr),
            S_OK);
  ASSERT_EQ(result.type(), VT_DISPATCH);
  EXPECT_EQ(result.get()->pdispVal, static_cast<IDispatch*>(&tester));
  EXPECT_EQ(tester.references(), 2u);
  result.reset();
  EXPECT_EQ(tester.references(), 1u);

  ScopedVariant object;
  object.SetUnknown(&tester);
  DISPPARAMS params{object.get(), nullptr, 1, 0};
  ASSERT_EQ(tester.Invoke(7, GUID_NULL, 0, kMethod, &params, result.get(), nullptr, nullptr), S_OK);
  ASSERT_EQ(result.type(), VT_UNKNOWN);
  EXPECT_EQ(result.get()->punkVal, static_cast<IUnknown*>(&tester));
  result.reset();
  object.reset();
  EXPECT_EQ(tester.references(), 1u);
}

TEST(DispatchInvokeTest, PropertyPutTakesItsValueFromTheNamedArgument) {
  Tester tester;
  DISPID put_id = DISPID_PROPERTYPUT;
  DISPID other_id = 0;
  struct Row {
    const char* label;
    DISPID member;
    WORD flags;
    UINT named;
    DISPID* named_ids;
    HRESULT expected;
  };
  const Row rows[] = {
      {"put with DISPID_PROPERTYPUT", 3, DISPATCH_PROPERTYPUT, 1, &put_id, S_OK},
      {"put without the named argument", 3, DISPATCH_PROPERTYPUT, 0, nullptr, DISP_E_PARAMNOTFOUND},
      {"put with another named argument", 3, DISPATCH_PROPERTYPUT, 1, &other_id,
       DISP_E_NONAMEDARGS},
      {"put by reference is not offered", 3, DISPATCH_PROPERTYPUTREF, 1, &put_id,
       DISP_E_MEMBERNOTFOUND},
      {"method with a named argument", 9, DISPATCH_METHOD, 1, &other_id, DISP_E_NONAMEDARGS},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ScopedVariant value;
    value.SetI4(1);  // coerced to VT_BOOL: VARIANT_TRUE
    DISPPARAMS params{value.get(), row.named_ids, 1, row.named};
    EXPECT_EQ(
        tester.Invoke(row.member, GUID_NULL, 0, row.flags, &params, nullptr, nullptr, nullptr),
        row.expected);
  }
  ScopedVariant flag;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(tester.Invoke(3, GUID_NULL, 0, kGet, &none, flag.get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(flag.type(), VT_BOOL);
  EXPECT_EQ(flag.get()->boolVal, VARIANT_TRUE);
}

TEST(DispatchInvokeTest, MalformedCallsAreRefused) {
  Tester tester;
  ScopedVariant value;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS no_array{nullptr, nullptr, 1, 0};
  DISPPARAMS more_named_than_args{value.get(), &named, 0, 1};
  DISPPARAMS named_without_ids{value.get(), nullptr, 1, 1};
  EXPECT_EQ(tester.Invoke(9, GUID_NULL, 0, kMethod, nullptr, nullptr, nullptr, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(tester.Invoke(1, GUID_NULL, 0, kMethod, &no_array, nullptr, nullptr, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(tester.Invoke(3, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &more_named_than_args, nullptr,
                          nullptr, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(tester.Invoke(3, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &named_without_ids, nullptr,
                          nullptr, nullptr),
            E_INVALIDARG);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(tester.Invoke(9, IID_ITester, 0, kMethod, &none, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
}

struct NamesRow {
  const char* label;
  std::vector<std::u16string> names;
  HRESULT expected;
  std::vector<DISPID> dispids;
};

TEST(DispatchGetIDsOfNamesTest, MembersAndParametersByNameInAnyCase) {
  Tester tester;
  const NamesRow rows[] = {
      {"member", {u"Sum"}, S_OK, {1}},
      {"member in other case", {u"sUM"}, S_OK, {1}},
      {"parameters by position", {u"SUM", u"B", u"a"}, S_OK, {1, 1, 0}},
      {"property shared by get and put", {u"flag", u"VALUE"}, S_OK, {3, 0}},
      {"unknown parameter", {u"Sum", u"a", u"zz"}, DISP_E_UNKNOWNNAME, {1, 0, DISPID_UNKNOWN}},
      {"unknown member", {u"Nope", u"a"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN, DISPID_UNKNOWN}},
      {"slot the table leaves out", {u"Hidden"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {"prefix of a name", {u"Su"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {"non-ASCII look-alike", {u"Sum\u0131"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
  };
  for (const NamesRow& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<LPOLESTR> names;
    std::vector<std::u16string> storage = row.names;
    for (std::u16string& name : storage) names.push_back(name.data());
    std::vector<DISPID> dispids(names.size(), 12345);
    EXPECT_EQ(tester.GetIDsOfNames(GUID_NULL, names.data(), static_cast<UINT>(names.size()), 0,
                                   dispids.data()),
              row.expected);
    EXPECT_EQ(dispids, row.dispids);
  }
}

TEST(DispatchGetIDsOfNamesTest, BadArgumentsAndNoTypeInformation) {
  Tester tester;
  std::u16string name = u"Sum";
  LPOLESTR names[] = {name.data()};
  DISPID dispid = 0;
  EXPECT_EQ(tester.GetIDsOfNames(IID_ITester, names, 1, 0, &dispid), DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(tester.GetIDsOfNames(GUID_NULL, nullptr, 1, 0, &dispid), E_INVALIDARG);
  EXPECT_EQ(tester.GetIDsOfNames(GUID_NULL, names, 1, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(tester.GetIDsOfNames(GUID_NULL, names, 0, 0, &dispid), E_INVALIDARG);

  UINT count = 7;
  EXPECT_EQ(tester.GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(tester.GetTypeInfoCount(nullptr), E_POINTER);
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(&tester);
  EXPECT_EQ(tester.GetTypeInfo(0, 0, &info), E_NOTIMPL);
  EXPECT_EQ(info, nullptr);
}

}  // namespace
