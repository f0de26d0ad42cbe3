// JSON string literal for UTF-8 text.
#pragma once

#include <string>
#include <string_view>

std::string JsonQuote(std::string_view utf8);
