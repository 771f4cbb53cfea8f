#include "support/MarvutaProcess.h"

#include <gtest/gtest.h>

TEST(Cli, VersionAndHelp) {
    const CliRun version = RunMarvuta({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "11.1\n");
    const CliRun help = RunMarvuta({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("marvuta check")) << help.out.toStdString();
}
