// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "picturebytes.h"

#include "pictures/picturefiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The committed pictures are exactly what the generator draws: running it
// afresh writes the same bytes, fixture included.
TEST(GeneratorTest, CommittedFilesAreItsOutput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The fixture directory is made beforehand and handed to the generator beside the picture
    // directory, so fresh output lands in temporary places and the committed files stay as they
    // are.
    QDir(dir.path()).mkdir("fixtures");
    QProcess generator;
    generator.start(QStringLiteral(KNIVES_PICTUREGEN),
                    {dir.path(), "--fixtures", dir.filePath("fixtures")});
    // False after two minutes or when the program never started; the exit status and code below
    // say something only about a process that ran.
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    const QString committed = QStringLiteral(KNIVES_SOURCE_DIR "/pictures/files/");
    for (const pictures::PictureFile& file : pictures::kPictureFiles) {
        const QString name =
            QString::fromLatin1(file.fileName.data(), qsizetype(file.fileName.size()));
        SCOPED_TRACE(name.toStdString());
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print two whole files; the trace
        // names the picture. A missing file makes readFile throw, which fails the test too.
        EXPECT_TRUE(picturetests::readFile(dir.filePath(name)) ==
                    picturetests::readFile(committed + name));
    }
    EXPECT_TRUE(picturetests::readFile(dir.filePath("fixtures/headleft-noninterlaced.gif")) ==
                picturetests::readFile(
                    QStringLiteral(KNIVES_PICTURE_FIXTURES "/headleft-noninterlaced.gif")));
}

} // namespace
