/*
 * Inserts zero-width spaces into long non-space runs in one pass, counting characters since the
 * last whitespace.
 */
#include "app/PlainText.h"

namespace PlainText {

QString withBreakOpportunities(const QString& text, qsizetype longestRun)
{
    constexpr QChar ZeroWidthSpace(0x200B);
    QString broken;
    broken.reserve(text.size() + text.size() / longestRun);
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longestRun) {
            broken += ZeroWidthSpace;
            // The run restarts at 1 because c itself follows the break. With longestRun 3,
            // "abcdefg" becomes abc, break, def, break, g.
            run = 1;
        }
        broken += c;
    }
    return broken;
}

}
