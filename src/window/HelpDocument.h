// The built-in manual: its build, the paging viewer and the file MERIDOX.DOC.
#pragma once

#include <cstdint>

#include "console/Text.h"

using HelpLine = ShortString<77>;  // one length byte and 77 characters
constexpr int HelpDocumentLines = 192;
static_assert(sizeof(HelpLine) * HelpDocumentLines == 14976, "the document is one block of 14,976 bytes");

// The document: lines 0..190 shown and written, 191 blank. Allocated by
// start-up, built once, never released.
extern HelpLine* HelpDocument;

// The document line at the top of the viewer, 0..164; kept between uses.
extern int16_t HelpTopLine;

// The document lines the viewer draws in colour with WriteText: the title
// line, the section title and the inserted headings and term labels. Held as
// constants, not taken from the build; read by the viewer.
constexpr int HighlightedHelpLineCount = 22;
extern const int16_t HighlightedHelpLines[HighlightedHelpLineCount];

// Assembles the document from the help texts, headings and term labels.
// Called once by start-up.
void BuildHelpDocument();

// Pages through the document until a key that is not its own; sets
// MainScreenStale. Called on F1 by the main menu and the calculator window.
void HelpViewer();

// Writes the document to MERIDOX.DOC in the current directory. Called by
// the viewer on S or W.
void WriteHelpFile();
