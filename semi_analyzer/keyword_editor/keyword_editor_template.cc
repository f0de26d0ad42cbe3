#include "semi_analyzer/keyword_editor/keyword_editor_template.h"

// Controls in tab order; positions and sizes in dialog units. "_" marks a
// mnemonic. The hint's border is a panel around it, as static texts draw
// none of their own here.
const char kKeywordEditorXrc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="KeywordEditorDialog">
    <title>Настройка определения шаблона тематики по ключевыс словам</title>
    <style>wxCAPTION|wxSYSTEM_MENU|wxCLOSE_BOX</style>
    <font>
      <size>8</size>
      <face>Vorlex Helv Cyr</face>
    </font>
    <size>289,189d</size>
    <object class="wxStaticText">
      <pos>4,6d</pos>
      <size>64,8d</size>
      <label>_Направление:</label>
    </object>
    <object class="wxChoice" name="IDC_DIRECTIONS">
      <pos>91,4d</pos>
      <size>194,-1d</size>
    </object>
    <object class="wxStaticText">
      <pos>4,25d</pos>
      <size>78,8d</size>
      <label>_Шаблон тематики:</label>
    </object>
    <object class="wxChoice" name="IDC_TEMPLATES">
      <pos>91,23d</pos>
      <size>194,-1d</size>
      <style>wxCB_SORT</style>
    </object>
    <object class="wxStaticText">
      <pos>4,46d</pos>
      <size>223,8d</size>
      <label>Список слов, характерных для _тематики:</label>
    </object>
    <object class="wxListCtrl" name="IDC_WORDS">
      <pos>4,56d</pos>
      <size>224,80d</size>
      <style>wxLC_REPORT|wxLC_NO_HEADER|wxLC_SINGLE_SEL|wxLC_EDIT_LABELS|wxBORDER_SUNKEN</style>
    </object>
    <object class="wxButton" name="IDC_EDIT">
      <pos>235,57d</pos>
      <size>50,14d</size>
      <label>_Изменить</label>
    </object>
    <object class="wxButton" name="IDC_INSERT">
      <pos>235,73d</pos>
      <size>50,14d</size>
      <label>_Вставить</label>
    </object>
    <object class="wxButton" name="IDC_DELETE">
      <pos>235,89d</pos>
      <size>50,14d</size>
      <label>_Удалить</label>
    </object>
    <object class="wxButton" name="IDC_SAVE">
      <pos>235,105d</pos>
      <size>50,14d</size>
      <label>_Сохранить</label>
    </object>
    <object class="wxButton" name="IDC_LOAD">
      <pos>235,121d</pos>
      <size>50,14d</size>
      <label>_Загрузить</label>
    </object>
    <object class="wxPanel" name="IDC_HINT_FRAME">
      <pos>4,140d</pos>
      <size>281,24d</size>
      <style>wxBORDER_SIMPLE</style>
      <object class="wxStaticText" name="IDC_HINT">
        <pos>2,2d</pos>
        <size>276,19d</size>
        <style>wxST_NO_AUTORESIZE</style>
        <label></label>
      </object>
    </object>
    <object class="wxButton" name="wxID_OK">
      <pos>67,171d</pos>
      <size>50,14d</size>
      <label>OK</label>
      <default>1</default>
    </object>
    <object class="wxButton" name="wxID_CANCEL">
      <pos>123,171d</pos>
      <size>50,14d</size>
      <label>Отмена</label>
    </object>
    <object class="wxButton" name="wxID_APPLY">
      <pos>179,171d</pos>
      <size>50,14d</size>
      <label>При_менить</label>
    </object>
    <object class="wxButton" name="wxID_HELP">
      <pos>235,171d</pos>
      <size>50,14d</size>
      <label>Справка</label>
    </object>
  </object>
</resource>
)";
