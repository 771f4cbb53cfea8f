#include "data/IniFile.h"

#include <gtest/gtest.h>

namespace {

TEST(IniFile, NewKeyJoinsItsSectionBeforeTheBlankLinesThatEndIt) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"[A]\r\nX=1\r\n\r\n[B]\r\n", "[A]\r\nX=1\r\nY=2\r\n\r\n[B]\r\n"},
        {"[A]\r\nX=1\r\n  \r\n\r\n", "[A]\r\nX=1\r\nY=2\r\n  \r\n\r\n"},
        {"[A]\r\n; note\r\n\r\n[B]\r\n", "[A]\r\n; note\r\nY=2\r\n\r\n[B]\r\n"},
        {"[A]\r\n\r\n", "[A]\r\nY=2\r\n\r\n"},
        {"[A]\r\ny=1\r\n\r\n", "[A]\r\ny=2\r\n\r\n"},
        {"[B]\r\nY=1\r\n", "[B]\r\nY=1\r\n[A]\r\nY=2\r\n"},
    };
    for (const Case& c : cases) {
        IniFile ini = IniFile::Parse(QString::fromUtf8(c.before));
        ini.setValue("A", "Y", "2");
        EXPECT_EQ(ini.toText(), QString::fromUtf8(c.after)) << c.before;
    }
}

} // namespace
