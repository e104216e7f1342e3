#pragma once

// The manual's prose, 147 lines of code page 437 text, at most 77 characters each.
extern const char* const HelpText[147];
// The five headings the document build puts above its sections, at most 22 characters.
extern const char* const HelpHeading[5];
// The fifteen labels the document build puts above the terms it explains, at most 12 characters.
extern const char* const HelpTermLabel[15];
