/*
 * Drives the command bridge by command name with JSON arguments and checks what crosses that
 * border: the list of names, the exact refusal texts, and the JSON shape of the results. Tests
 * take a bridge from hostCommandBridge(), call invoke() and read either the returned value or
 * error(). Saving, listing and config commands work on real files in a HostTestDir, so one
 * command's output feeds the next. The refusal cases expect the disk to stay untouched instead.
 */
#include "HostTestDir.h"

#include "host/CommandBridge.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace mazhou::host;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

// Text that does not parse gives no error here: the document is then no object, and
// document.array() yields an empty array. A typing mistake in a table row would therefore show up
// as "expected a JSON object" and not as the row's own message.
QJsonValue parse(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

} // namespace

TEST(CommandBridge, KnowsTheFifteenCommands)
{
    // Compared as a whole list, order included: the names stand in alphabetical order, so a new
    // command belongs at its sorted place.
    const QStringList expected{
        u"desktop_context_menu_state"_s, u"list_image_files"_s, u"open_directory"_s, u"open_external_url"_s,
        u"open_webview_devtools"_s, u"read_config_file"_s, u"read_image_files"_s, u"read_image_paths"_s,
        u"reload_webview"_s, u"rename_files"_s, u"resolve_image_paths"_s, u"save_files"_s, u"save_images"_s,
        u"write_binary_file"_s, u"write_config_file"_s};
    EXPECT_EQ(hostCommandBridge().commandNames(), expected);
    EXPECT_EQ(hostCommandBridge().invoke(u"delete_everything"_s).error(), u"Unknown command: delete_everything"_s);
}

TEST(CommandBridge, ArgumentsAreCheckedBeforeTheBodyRuns)
{
    HostTestDir t;
    // Only a path: nothing creates this folder, which is what gives the last check of the test its
    // meaning.
    const QString out = t.path(u"out"_s);
    const CommandBridge bridge = hostCommandBridge();
    // `problem` is just the part after "Invalid arguments for command <name>: ", which the loop
    // puts in front.
    struct Case { const char* command; QString arguments; const char* problem; };
    const Case cases[] = {
        /* 0 */ {"open_directory", u"{}"_s, "missing required argument path"},
        /* 1 */ {"save_images", u"{\"outputDir\":\"%1\"}"_s, "missing required argument images"},
        /* 2 */ {"save_images", u"{\"outputDir\":7,\"images\":[]}"_s, "outputDir must be text"},
        /* 3 */ {"save_images", u"{\"outputDir\":\"%1\",\"images\":{}}"_s, "images must be a list of {filename, bytes} records"},
        /* 4 */ {"save_images", u"{\"outputDir\":\"%1\",\"images\":[{\"filename\":\"a\",\"bytes\":[1,256]}]}"_s, "images[0].bytes[1] must be an integer from 0 to 255"},
        /* 5 */ {"save_images", u"{\"outputDir\":\"%1\",\"images\":[{\"filename\":\"a\",\"bytes\":[1.5]}]}"_s, "images[0].bytes[0] must be an integer from 0 to 255"},
        /* 6 */ {"save_files", u"{\"outputDir\":\"%1\",\"files\":[{\"bytes\":[]}]}"_s, "files[0].filename is missing"},
        /* 7 */ {"save_files", u"{\"outputDir\":\"%1\",\"files\":[\"a\"]}"_s, "files[0] must be a record"},
        /* 8 */ {"resolve_image_paths", u"{\"paths\":[\"a\"],\"includeSubdirectories\":\"yes\"}"_s, "includeSubdirectories must be true or false"},
        /* 9 */ {"read_image_files", u"{\"paths\":[\"a\",3]}"_s, "paths[1] must be text"},
        /* 10 */ {"rename_files", u"{\"items\":[{\"path\":\"a\"}]}"_s, "items[0].newName is missing"},
        /* 11 */ {"write_binary_file", u"{\"path\":\"%1/x\",\"bytes\":\"AAEC\"}"_s, "bytes must be a list of bytes (integers 0–255)"},
        /* 12 */ {"write_config_file", u"{\"path\":\"%1/x\",\"content\":null}"_s, "missing required argument content"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QString command = QString::fromUtf8(cases[i].command);
        // replace() leaves rows without a placeholder, such as row 0, as they are. The path goes
        // into the JSON text unescaped, so it must hold no quote or backslash.
        const auto result = bridge.invoke(command, parse(QString(cases[i].arguments).replace(u"%1"_s, out)));
        // The next check reads error(), which has a meaning only for a refused call, so the test
        // stops here otherwise.
        ASSERT_FALSE(result) << "row " << i;
        EXPECT_EQ(result.error(), u"Invalid arguments for command "_s + command + u": "_s + QString::fromUtf8(cases[i].problem))
            << "row " << i;
    }
    // A list where the argument object belongs is refused before any field is looked up, so the
    // message names no field.
    EXPECT_EQ(bridge.invoke(u"open_directory"_s, parse(u"[1]"_s)).error(),
              u"Invalid arguments for command open_directory: expected a JSON object"_s);
    // One check after the loop is enough: a folder made by any row would still be there. Rows 11
    // and 12 aim at a file below it, the others that use it name it as outputDir.
    EXPECT_FALSE(QFileInfo::exists(out)) << "a refused call touched the disk";
}

TEST(CommandBridge, RecordsAndBytesTravelAsJson)
{
    HostTestDir t;
    const CommandBridge bridge = hostCommandBridge();
    // 0 and 255 are the ends of the accepted range, and a byte wrongly treated as signed would
    // turn 255 into -1.
    const auto saved = bridge.invoke(u"save_images"_s, QJsonObject{
        {u"outputDir"_s, t.path(u"out"_s)},
        {u"images"_s, QJsonArray{QJsonObject{{u"filename"_s, u"码"_s}, {u"bytes"_s, QJsonArray{0, 127, 255}}}}},
    });
    ASSERT_TRUE(saved) << saved.error().toStdString();
    EXPECT_EQ(saved->toObject().value(u"saved"_s).toInt(), 1);
    const QString file = saved->toObject().value(u"files"_s).toArray().at(0).toString();
    EXPECT_EQ(file, t.path(u"out/码.png"_s));

    // The saved file is listed again to close the circle: "码" was written as "码.png" and is listed
    // as "码", with the full path kept in `path`.
    const auto listed = bridge.invoke(u"list_image_files"_s, QJsonObject{
        {u"directory"_s, t.path(u"out"_s)}, {u"includeSubdirectories"_s, false}});
    ASSERT_TRUE(listed);
    const QJsonObject item = listed->toArray().at(0).toObject();
    EXPECT_EQ(item.value(u"filename"_s).toString(), u"码"_s);
    EXPECT_EQ(item.value(u"path"_s).toString(), file);
    EXPECT_EQ(item.value(u"bytes"_s).toArray(), (QJsonArray{0, 127, 255}));

    // An empty path is still text, so it passes the argument check. The failure is then reported
    // in the item's own record while the call as a whole succeeds.
    const auto renamed = bridge.invoke(u"rename_files"_s, QJsonObject{
        {u"items"_s, QJsonArray{QJsonObject{{u"path"_s, QString()}, {u"newName"_s, u"x"_s}}}}});
    ASSERT_TRUE(renamed);
    const QJsonObject outcome = renamed->toArray().at(0).toObject();
    EXPECT_EQ(outcome.value(u"error"_s).toString(), u"INVALID_PATH"_s);
    EXPECT_FALSE(outcome.value(u"success"_s).toBool());
    // Asks for the keys themselves, since toString() on an absent key would also give an empty
    // text.
    EXPECT_TRUE(outcome.contains(u"oldName"_s) && outcome.contains(u"newPath"_s));

    // A successful write answers with JSON null. The read below depends on the file made here.
    EXPECT_TRUE(bridge.invoke(u"write_config_file"_s, QJsonObject{{u"path"_s, t.path(u"c.json"_s)}, {u"content"_s, u"{}"_s}})->isNull());
    EXPECT_EQ(bridge.invoke(u"read_config_file"_s, QJsonObject{{u"path"_s, t.path(u"c.json"_s)}})->toString(), u"{}"_s);
}

TEST(CommandBridge, WindowCommandsOfAReleaseBuild)
{
    if (isDebugBuild())
        GTEST_SKIP() << "a development build offers the inspector";
    const CommandBridge bridge = hostCommandBridge();
    EXPECT_EQ(bridge.invoke(u"desktop_context_menu_state"_s)->toObject(), (QJsonObject{{u"isDebug"_s, false}}));
    EXPECT_EQ(bridge.invoke(u"open_webview_devtools"_s).error(), u"Devtools are disabled in release builds"_s);
}
