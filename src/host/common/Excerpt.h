// Text from outside (a key script, an option's value) as an error message may
// repeat it: safe to send to a terminal, and short.
#pragma once

#include <string>

// How many characters of a text an excerpt shows at most.
constexpr size_t ExcerptCharacters = 40;

// Text with every control character, escape sequence and byte that is not
// printable UTF-8 shown escaped (\n, \t, \e, \0, \xHH; a backslash as \\),
// cut after MaxCharacters characters with "..." and the full length in bytes:
// WholeBytes where Text is only the start of a longer text, else its own.
// Used by the messages that repeat a key script, an option, a file's name or
// a --calc setting.
std::string Excerpt(const std::string& Text, size_t MaxCharacters = ExcerptCharacters, size_t WholeBytes = 0);

// The one character at Text[At], shown as Excerpt shows it. Used by the key
// script's message about a character no key types.
std::string ShownCharacter(const std::string& Text, size_t At);
