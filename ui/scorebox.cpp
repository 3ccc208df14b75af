// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/scorebox.h"

#include "ui/scoreboxstyle.h"

#include <QKeyEvent>

namespace ui {

// Carries score text between the UTF-16 of the line edit and the UTF-8 bytes of the scene's
// element, and keeps Alt keys from typing. The two conversions hold no state and mirror each
// other. SceneWidget stores what toModelText gives for typed text, and later compares the box with
// the element in that same form, calling fromModelText only when they differ; a conversion that
// changed on repetition would reset the caret at every sync.
ScoreBox::ScoreBox(QWidget* parent) : QLineEdit(parent) {
    // Null leaves the box on the application's style. setStyle takes no ownership, so boxes can
    // share the one style.
    if (QStyle* style = ScoreBoxStyle::forApplication())
        setStyle(style);
}

void ScoreBox::keyPressEvent(QKeyEvent* event) {
    // Menu access keys are shortcuts and were taken before the box saw them.
    if (event->modifiers() & Qt::AltModifier) {
        // An ignored key event goes on to the parent widget.
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

std::string ScoreBox::toModelText(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            // The pair D83D DE00 becomes 1F600, written below as F0 9F 98 80.
            code = QChar::surrogateToUcs4(static_cast<char16_t>(code), text.at(i + 1).unicode());
            ++i;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            // A lone D800 lands here too and becomes ED A0 80.
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

QString ScoreBox::fromModelText(const std::string& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The bounds test comes first, so a sequence cut off at the end of the text is never read past
    // it.
    const auto continues = [&](std::size_t i) {
        return i < text.size() && (byteAt(i) & 0xC0) == 0x80;
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = byteAt(i);
        // These defaults stand when no branch matches: one byte is consumed as U+FFFD, so the loop
        // always advances.
        char32_t code = QChar::ReplacementCharacter;
        std::size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0 && continues(i + 1)) {
            code = (char32_t(lead & 0x1F) << 6) | (byteAt(i + 1) & 0x3F);
            length = 2;
        } else if ((lead & 0xF0) == 0xE0 && continues(i + 1) && continues(i + 2)) {
            code = (char32_t(lead & 0x0F) << 12) | (char32_t(byteAt(i + 1) & 0x3F) << 6) |
                   (byteAt(i + 2) & 0x3F);
            length = 3;
        } else if ((lead & 0xF8) == 0xF0 && continues(i + 1) && continues(i + 2) &&
                   continues(i + 3)) {
            code = (char32_t(lead & 0x07) << 18) | (char32_t(byteAt(i + 1) & 0x3F) << 12) |
                   (char32_t(byteAt(i + 2) & 0x3F) << 6) | (byteAt(i + 3) & 0x3F);
            length = 4;
        }
        if (code > 0xFFFF && code <= 0x10FFFF) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else if (code <= 0xFFFF) {
            out += QChar(static_cast<char16_t>(code));
        } else {
            // Four bytes can encode more than Unicode holds: F4 90 80 80 gives 110000, and all
            // four become one replacement character.
            out += QChar(QChar::ReplacementCharacter);
        }
        i += length;
    }
    return out;
}

} // namespace ui
