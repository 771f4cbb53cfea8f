// The application object of the lowest kind the program's layers need (MARVUTA_TEST_APPLICATION),
// so a test program of the lower layers runs without Qt Gui or Widgets.
#define MARVUTA_STRINGIFY(x) #x
#define MARVUTA_HEADER(x) MARVUTA_STRINGIFY(x)
#include MARVUTA_HEADER(MARVUTA_TEST_APPLICATION)
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Every test gets a fresh, empty data folder: no test reads or writes the user's real settings,
// and no test sees the store another one left. Programs the tests start inherit it.
class FreshDataFolder : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        folder_ = std::make_unique<QTemporaryDir>();
        qputenv("MARVUTA_DATA_DIR", folder_->path().toUtf8());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        qunsetenv("MARVUTA_DATA_DIR");
        folder_.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

} // namespace

int main(int argc, char** argv) {
    // Test discovery runs this binary at build time, often without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A window left open long enough runs the automatic update check: it must never leave this
    // machine. Port 1 refuses at once.
    qputenv("MARVUTA_UPDATE_SITE", "http://127.0.0.1:1");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDataFolder);
    MARVUTA_TEST_APPLICATION app(argc, argv);
    return RUN_ALL_TESTS();
}
