#include "provider/analyzer_choice_template.h"

namespace {

// Dialog 12321, 219 x 93 dialog units. The kinds' radio buttons form one
// group with a hidden third button, IDC_NO_KIND, which the view checks at
// first: the toolkit always keeps one button of a group checked, and
// neither kind is checked until the dialog says so. '_' marks a mnemonic
// ('&' on Windows).
constexpr char kXrc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="AnalyzerChoice">
    <title>Анализаторы тематик</title>
    <style>wxCAPTION|wxSYSTEM_MENU|wxCLOSE_BOX</style>
    <font>
      <size>8</size>
      <face>Vorlex Helv Cyr</face>
    </font>
    <size>219,93d</size>
    <object class="wxStaticBox" name="IDC_ANALYZER_GROUP">
      <pos>4,6d</pos>
      <size>102,56d</size>
      <label>Анализатор</label>
    </object>
    <object class="wxStaticBox">
      <pos>112,6d</pos>
      <size>104,56d</size>
      <label>Настройка</label>
    </object>
    <object class="wxRadioButton" name="IDC_AUTOMATIC_KIND">
      <pos>12,21d</pos>
      <size>86,10d</size>
      <label>_Автоматический</label>
      <style>wxRB_GROUP</style>
    </object>
    <object class="wxRadioButton" name="IDC_MANUAL_KIND">
      <pos>12,41d</pos>
      <size>85,10d</size>
      <label>_Ручной</label>
    </object>
    <object class="wxRadioButton" name="IDC_NO_KIND">
      <pos>0,0d</pos>
      <size>0,0d</size>
      <hidden>1</hidden>
    </object>
    <object class="wxButton" name="IDC_MANUAL_SETUP">
      <pos>120,39d</pos>
      <size>88,14d</size>
      <label>Ру_чной</label>
    </object>
    <object class="wxButton" name="wxID_OK">
      <pos>18,72d</pos>
      <size>50,14d</size>
      <label>_OK</label>
      <default>1</default>
    </object>
    <object class="wxButton" name="wxID_CANCEL">
      <pos>84,72d</pos>
      <size>50,14d</size>
      <label>О_тменить</label>
    </object>
    <object class="wxButton" name="wxID_HELP">
      <pos>150,72d</pos>
      <size>50,14d</size>
      <label>_Справка</label>
    </object>
  </object>
</resource>
)";

}  // namespace

std::string_view AnalyzerChoiceXrc() { return {kXrc, sizeof kXrc - 1}; }
