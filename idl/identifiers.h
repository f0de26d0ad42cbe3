// The fixed identifiers of the system's four component libraries: class,
// interface and type library GUIDs, and the ProgIDs the classes register.
// Every place that names one of them uses these constants. The interface
// IVorlex5TemplateAnalyzer is one and the same in tmplguess, tmpladvice and
// tmplbroker.
#pragma once

#include "platform/com/guid.h"

// --- Classes ---

// {F84B5C51-382D-4B2E-AA8C-8EA4FE9AE832} topicore
DEFINE_GUID(CLSID_Vorlex5TextAnalyzerEngine, 0xF84B5C51, 0x382D, 0x4B2E,
            0xAA, 0x8C, 0x8E, 0xA4, 0xFE, 0x9A, 0xE8, 0x32);
// {9D9780FB-82C5-4625-9DFD-3F8D6D787C06} tmplguess
DEFINE_GUID(CLSID_Vorlex5TemplateAutoAnalyzer, 0x9D9780FB, 0x82C5, 0x4625,
            0x9D, 0xFD, 0x3F, 0x8D, 0x6D, 0x78, 0x7C, 0x06);
// {CCAB924A-2771-4C93-A432-0E0555DBA4BD} tmpladvice
DEFINE_GUID(CLSID_Vorlex5TemplateSemiAnalyzer, 0xCCAB924A, 0x2771, 0x4C93,
            0xA4, 0x32, 0x0E, 0x05, 0x55, 0xDB, 0xA4, 0xBD);
// {9CDC4DB0-89A1-4DDD-AB0F-C04EBE54E58D} tmplbroker
DEFINE_GUID(CLSID_Vorlex5TemplateAnalyzerProvider, 0x9CDC4DB0, 0x89A1, 0x4DDD,
            0xAB, 0x0F, 0xC0, 0x4E, 0xBE, 0x54, 0xE5, 0x8D);

// --- Interfaces ---

// {E2300D64-DB41-4524-8019-98FC8AB3363A}
DEFINE_GUID(IID_IVorlex5TextAnalyzerEngine, 0xE2300D64, 0xDB41, 0x4524,
            0x80, 0x19, 0x98, 0xFC, 0x8A, 0xB3, 0x36, 0x3A);
// {42A7D0DC-8A2D-4CF8-B455-A23BE8ECF581}
DEFINE_GUID(IID_IVorlex5TemplateAnalyzer, 0x42A7D0DC, 0x8A2D, 0x4CF8,
            0xB4, 0x55, 0xA2, 0x3B, 0xE8, 0xEC, 0xF5, 0x81);
// {86F358A1-B9E7-45A8-BC98-CAE5245D58F4}
DEFINE_GUID(IID_IVorlex5TemplateAnalyzerProvider, 0x86F358A1, 0xB9E7, 0x45A8,
            0xBC, 0x98, 0xCA, 0xE5, 0x24, 0x5D, 0x58, 0xF4);

// --- Type libraries (version 1.0, locale 0x409) ---

// {99A7A1C2-511D-48F3-BCA4-54098728770E}
DEFINE_GUID(LIBID_TOPICORELib, 0x99A7A1C2, 0x511D, 0x48F3,
            0xBC, 0xA4, 0x54, 0x09, 0x87, 0x28, 0x77, 0x0E);
// {5E80324F-70BF-45F1-B54C-394B48395E75}
DEFINE_GUID(LIBID_TMPLGUESSLib, 0x5E80324F, 0x70BF, 0x45F1,
            0xB5, 0x4C, 0x39, 0x4B, 0x48, 0x39, 0x5E, 0x75);
// {E74C81DF-BD45-4CA9-9CD1-F29BAFA51C1C}
DEFINE_GUID(LIBID_TMPLADVICELib, 0xE74C81DF, 0xBD45, 0x4CA9,
            0x9C, 0xD1, 0xF2, 0x9B, 0xAF, 0xA5, 0x1C, 0x1C);
// {16EE7DFF-5BA7-4152-8602-8B0F5C92434E}
DEFINE_GUID(LIBID_TMPLBROKERLib, 0x16EE7DFF, 0x5BA7, 0x4152,
            0x86, 0x02, 0x8B, 0x0F, 0x5C, 0x92, 0x43, 0x4E);

// --- ProgIDs: the versioned one and the version-independent one ---

inline constexpr char kTextAnalyzerEngineProgId[] = "Vorlex5.TextAnalyzerEngine.1";
inline constexpr char kTextAnalyzerEngineIndependentProgId[] = "Vorlex5.TextAnalyzerEngine";
inline constexpr char kTemplateAutoAnalyzerProgId[] = "Vorlex5.TemplateAutoAnalyzer.1";
inline constexpr char kTemplateAutoAnalyzerIndependentProgId[] = "Vorlex5.TemplateAutoAnalyzer";
inline constexpr char kTemplateSemiAnalyzerProgId[] = "Vorlex5.TemplateSemiAnalyzer.1";
inline constexpr char kTemplateSemiAnalyzerIndependentProgId[] = "Vorlex5.TemplateSemiAnalyzer";
inline constexpr char kTemplateAnalyzerProviderProgId[] = "Vorlex5.TemplateAnalyzerProvider.1";
inline constexpr char kTemplateAnalyzerProviderIndependentProgId[] =
    "Vorlex5.TemplateAnalyzerProvider";
