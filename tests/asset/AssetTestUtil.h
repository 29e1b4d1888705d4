// Helpers shared by the asset tests: a scratch folder per test and a log capture.
#pragma once

#include <filesystem>
#include "support/LogCapture.h"
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace assettest {

// A fresh folder for one test, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (auto& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::path(::testing::TempDir()) / ("cairnfolds_asset_" + name);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path(const std::string& rel = "") const { return rel.empty() ? path_.string() : (path_ / rel).string(); }
    std::string write(const std::string& rel, const std::string& bytes) const {
        auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string write(const std::string& rel, const std::vector<unsigned char>& bytes) const {
        return write(rel, std::string(bytes.begin(), bytes.end()));
    }

private:
    std::filesystem::path path_;
};

// Collects log lines while alive and keeps them off stderr.
using testsupport::LogCapture;

}  // namespace assettest
