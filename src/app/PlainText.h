#pragma once

#include <QString>

// Helpers for showing text the program does not control (server names, failure
// reasons) as plain text in labels and tooltips.
namespace PlainText {

// The text with a zero-width space inside every run of more than `longestRun`
// non-space characters, so that word wrapping can keep a very long word on screen.
QString withBreakOpportunities(const QString& text, qsizetype longestRun = 60);

}
