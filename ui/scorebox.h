// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

#include <string>

namespace ui {

// The score box TxtPoints: an ordinary line edit, except that a key pressed
// with Alt that no menu took types nothing, since a player reaching for an
// access key does not mean to type.
class ScoreBox : public QLineEdit {
    Q_OBJECT

public:
    explicit ScoreBox(QWidget* parent = nullptr);

    // The box's text in the model's form and back, without loss: each UTF-16
    // unit pair becomes its UTF-8 sequence, and a lone surrogate, which the
    // box may hold after a paste was cut short, its own three-byte sequence.
    static std::string toModelText(const QString& text);
    static QString fromModelText(const std::string& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace ui
