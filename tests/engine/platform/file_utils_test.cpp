// File utilities: package lookups, the writable directory and its default,
// existence and reading.
#include "engine/platform/FileUtils.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>

using engine::FileUtils;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable, while "" leaves it set but empty. The old value is copied,
    // since the pointer from getenv may not outlast the setenv that follows.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Kept as a pointer, so the name must outlive the object; the callers pass literals.
    const char* name_;
    // Empty when the variable was not set before, which the destructor restores by unsetting it
    // rather than by setting "".
    std::optional<std::string> old_;
};

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class FileUtilsTest : public ::testing::Test {
protected:
    // The FileUtils instance is shared by the tests, so the directories one test sets must not
    // reach the next.
    void TearDown() override {
        files()->setPackageDirectory("");
        files()->setWritablePath("");
    }
    static FileUtils* files() { return FileUtils::getInstance(); }

    testsupport::TempDir dir;
};

TEST_F(FileUtilsTest, FullPathLooksInThePackageAndKeepsAbsolutePaths) {
    // Set without a closing slash and read back with one, so names can be appended directly.
    files()->setPackageDirectory(dir.path() + "pkg");
    EXPECT_EQ(files()->getPackageDirectory(), dir.path() + "pkg/");
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"bg.mp3", dir.path() + "pkg/bg.mp3"},
        {"map/area1.png", dir.path() + "pkg/map/area1.png"},
        {"/abs/click.caf", "/abs/click.caf"},
        {"", ""},
    };
    // Relative names are joined to the package directory; an absolute name and an empty one come
    // back unchanged. The test puts no file under pkg, so the result does not depend on the file
    // being there.
    for (const auto& c : cases)
        EXPECT_EQ(files()->fullPathForFilename(c.name), c.expected) << c.name;
}

TEST_F(FileUtilsTest, WritablePathHasItsDefaultAndIsCreatedOnDemand) {
    const std::string home = dir.path() + "home";
    const struct {
        const char* name;
        std::string set;
        // Three states: null unsets the variable, "" sets it empty, and other text stands for
        // envDir, whose path is not known in the table.
        const char* env;
        std::string expected;
    } cases[] = {
        {"set without a slash, nested", dir.path() + "a/b/c", "", dir.path() + "a/b/c/"},
        {"set with a slash", dir.path() + "d/", nullptr, dir.path() + "d/"},
        {"from the environment", "", "ENV", dir.path() + "env/"},
        {"environment empty: home", "", "", home + "/.courier/"},
        {"environment unset: home", "", nullptr, home + "/.courier/"},
    };
    // HOME points into the temporary directory, so the default cases create their .courier there
    // and not in the real home.
    ScopedEnv homeEnv("HOME", home.c_str());
    const std::string envDir = dir.path() + "env";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv writable("COURIER_WRITABLE_DIR", c.env && *c.env ? envDir.c_str() : c.env);
        files()->setWritablePath(c.set);
        EXPECT_EQ(files()->getWritablePath(), c.expected);
        // Checked after getWritablePath; for a/b/c this means three levels of directories made at
        // once.
        EXPECT_TRUE(isDirectory(c.expected));
    }
}

TEST_F(FileUtilsTest, ExistenceAndDataOfFiles) {
    // The length is given because the literal would otherwise end at its zero byte, leaving 1 byte
    // instead of 4.
    const std::string bytes("a\0b\xff", 4);
    const std::string withZero = dir.write("data.bin", bytes);
    const std::string empty = dir.write("empty", "");
    mkdir((dir.path() + "sub").c_str(), 0755);
    const struct {
        const char* name;
        std::string path;
        bool exists;
        // No value means that the data cannot be read; an empty string is a successful read of
        // zero bytes.
        std::optional<std::string> data;
    } cases[] = {
        {"bytes with a zero", withZero, true, bytes},
        {"empty file", empty, true, std::string()},
        {"missing file", dir.path() + "missing", false, std::nullopt},
        {"directory", dir.path() + "sub", false, std::nullopt},
        {"empty path", "", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files()->isFileExist(c.path), c.exists);
        const auto data = files()->getFileData(c.path);
        // Fatal on a mismatch, so below a present data implies a present c.data.
        ASSERT_EQ(data.has_value(), c.data.has_value());
        if (data) {
            EXPECT_EQ(std::string(data->begin(), data->end()), *c.data);
        }
    }
}

} // namespace
