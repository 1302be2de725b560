// A failed exchange told to a person in one line: the service, the cause in plain words and what
// to check; and the same cause named for machines.
#include <gtest/gtest.h>

#include "NetCause.h"

namespace {

// A row holds a cause, made of status, connect step, HTTP status and host, and the two texts
// expected for it. The status alone does not decide the wording: 407 and 500 are both kHttpError
// and share "http-error", yet 407 is told as a refused proxy login and 500 as a failed query. For
// kConnectFailed the machine name comes from the step instead, "resolve-host" or "connect".
TEST(NetCauseTest, OneLineNamesTheServiceTheCauseAndWhatToCheck) {
    struct Case {
        const char* name;
        NetCause cause;
        const char* line;
        const char* machineName;
    };
    const Case cases[] = {
        {"unknown host",
         {HttpStatus::kConnectFailed, HttpConnectStep::kResolveHost, 0, "musicbrainz.org"},
         "无法连接 MusicBrainz（无法解析 musicbrainz.org）：请检查网络或代理设置",
         "resolve-host"},
        {"refused",
         {HttpStatus::kConnectFailed, HttpConnectStep::kConnect, 0, "127.0.0.1"},
         "无法连接 MusicBrainz（127.0.0.1 拒绝连接或无法到达）：请检查网络或代理设置",
         "connect"},
        {"stalled",
         {HttpStatus::kTimedOut, HttpConnectStep::kNone, 0, "127.0.0.1"},
         "无法连接 MusicBrainz（127.0.0.1 没有及时回答）：请检查网络或代理设置",
         "timed-out"},
        {"proxy login",
         {HttpStatus::kHttpError, HttpConnectStep::kNone, 407, "proxy"},
         "无法连接 MusicBrainz（代理服务器拒绝了用户名或密码）：请检查网络或代理设置",
         "http-error"},
        {"server error",
         {HttpStatus::kHttpError, HttpConnectStep::kNone, 500, "127.0.0.1"},
         "MusicBrainz 查询失败（服务器回答 HTTP 500）：请稍后再试",
         "http-error"},
        {"garbled",
         {HttpStatus::kBadAnswer, HttpConnectStep::kNone, 200, "127.0.0.1:8080"},
         "MusicBrainz 查询失败（127.0.0.1:8080 的回答无法读取）：请检查服务器地址设置，或稍后再试",
         "bad-answer"},
        {"cancelled",
         {HttpStatus::kCancelled, HttpConnectStep::kNone, 0, "127.0.0.1"},
         "查询已取消",
         "cancelled"},
        {"no failure", {}, "", ""},
    };
    // A cancelled query is told without service name or advice, and a default cause gives two
    // empty texts.
    for (const Case& c : cases) {
        // Puts the row's name into a failure message, as all rows share the two checks below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetFailureText("MusicBrainz", c.cause), c.line);
        EXPECT_STREQ(NetCauseName(c.cause), c.machineName);
    }
}

}  // namespace
