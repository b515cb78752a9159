#include "nphost/command_line.h"

#include <gtest/gtest.h>

namespace nphost {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, ReadsOptionsThePluginTheMethodAndItsArguments) {
    NphostOptions options;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--trace", "--type=application/x-a", "p.dll", "--repeat", "3",
                                  "getCID", "--instances", "-5", "x"},
                                 options, error))
        << error;
    EXPECT_TRUE(options.trace);
    EXPECT_EQ(options.mimeType, "application/x-a");
    EXPECT_EQ(options.pluginPath, "p.dll");
    EXPECT_EQ(options.repeat, 3u);
    ASSERT_TRUE(options.method);
    EXPECT_EQ(*options.method, "getCID");
    // After the method everything is an argument, options included.
    EXPECT_EQ(options.arguments, (Arguments{"--instances", "-5", "x"}));
    EXPECT_EQ(options.instances, 1u);
    EXPECT_FALSE(options.reportProcessUsage);
}

TEST(CommandLine, OriginIsNullUnlessGiven) {
    NphostOptions options;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"p.dll"}, options, error));
    EXPECT_EQ(options.documentOrigin, "null");
    ASSERT_TRUE(ParseCommandLine({"--origin", "http://127.0.0.1:8080", "p.dll"}, options, error));
    EXPECT_EQ(options.documentOrigin, "http://127.0.0.1:8080");
    ASSERT_TRUE(ParseCommandLine({"--origin=", "p.dll"}, options, error));
    EXPECT_EQ(options.documentOrigin, "");
}

TEST(CommandLine, CyclesAskForTheProcessReport) {
    NphostOptions options;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--cycles", "1000", "p.dll", "getCID"}, options, error));
    EXPECT_EQ(options.cycles, 1000u);
    EXPECT_TRUE(options.reportProcessUsage);
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
    NphostOptions options;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--", "--odd.dll", "--method"}, options, error));
    EXPECT_EQ(options.pluginPath, "--odd.dll");
    EXPECT_EQ(options.method.value_or(""), "--method");
}

TEST(CommandLine, HelpNeedsNothingElse) {
    NphostOptions options;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--help"}, options, error));
    EXPECT_TRUE(options.help);
}

TEST(CommandLine, RefusesBadUsageWithAReason) {
    const Arguments cases[] = {
        {},
        {"--trace"},
        {"--bogus", "p.dll"},
        {"--repeat", "0", "p.dll"},
        {"--repeat", "-1", "p.dll"},
        {"--repeat", "3x", "p.dll"},
        {"--repeat", "1000001", "p.dll"},
        {"--instances", "", "p.dll"},
        {"--cycles", "99999999999999999999", "p.dll"},
        {"p.dll", "--repeat"},
        {"--type", "", "p.dll"},
        {"--trace=yes", "p.dll"},
        {"--info", "p.dll", "getCID"},
        {""},
    };
    for (const Arguments& arguments : cases) {
        std::string joined;
        for (const std::string& argument : arguments) joined += "[" + argument + "]";
        SCOPED_TRACE(joined);
        NphostOptions options;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(arguments, options, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace nphost
