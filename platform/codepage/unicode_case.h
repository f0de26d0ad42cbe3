// Simple (one code unit to one code unit) upper and lower case of the
// letters the code pages hold: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic (U+0400..U+052F). Other code units have no case and come back
// unchanged. Independent of the C locale.
#pragma once

char16_t SimpleUpperCase(char16_t c);
char16_t SimpleLowerCase(char16_t c);
