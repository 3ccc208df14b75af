// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "picturebytes.h"
#include "picturetable.h"

#include "pictures/picturefiles.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

class GeneratorTest : public ::testing::TestWithParam<picturetests::PictureFacts> {};

// The committed pictures are exactly what the generator draws: running it
// afresh for one picture writes the same bytes, fixture included, and
// variants of the same pixels. (A PNG's bytes depend on the zlib that packed
// it as well, so the variants are compared as pictures.)
TEST_P(GeneratorTest, CommittedFilesAreItsOutput) {
    const pictures::PictureFile& file = pictures::pictureFile(GetParam().id);
    const QString name = QString::fromLatin1(file.fileName.data(), qsizetype(file.fileName.size()));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("fixtures");
    QProcess generator;
    generator.start(QStringLiteral(KNIVES_PICTUREGEN),
                    {dir.path(), "--only", name, "--fixtures", dir.filePath("fixtures")});
    ASSERT_TRUE(generator.waitForFinished(600000));
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    const QString committed = QStringLiteral(KNIVES_SOURCE_DIR "/pictures/files/");
    EXPECT_TRUE(picturetests::readFile(dir.filePath(name)) ==
                picturetests::readFile(committed + name));
    for (const int scale : pictures::kVariantScales) {
        const QString variant = QString::fromStdString(pictures::variantFileName(file, scale));
        SCOPED_TRACE(variant.toStdString());
        const QImage drawn(dir.filePath(variant));
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32),
                  QImage(committed + variant).convertToFormat(QImage::Format_ARGB32));
    }
    if (file.id == game::PictureId::PicHeadLeft) {
        EXPECT_TRUE(picturetests::readFile(dir.filePath("fixtures/headleft-noninterlaced.gif")) ==
                    picturetests::readFile(
                        QStringLiteral(KNIVES_PICTURE_FIXTURES "/headleft-noninterlaced.gif")));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, GeneratorTest, ::testing::ValuesIn(picturetests::kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
