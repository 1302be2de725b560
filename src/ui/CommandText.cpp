#include "CommandText.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include "CommandIds.h"
#include "EncoderUi.h"

namespace {

const QHash<int, const char*>& Table() {
    static const QHash<int, const char*> table{
        {cmd::kRefresh, QT_TRANSLATE_NOOP("CommandText", "重新读取驱动器中的光盘\n刷新")},
        {cmd::kSettings, QT_TRANSLATE_NOOP("CommandText", "更改输出、光盘信息和 CDDB 设置\n设置")},
        {cmd::kConvert, QT_TRANSLATE_NOOP("CommandText", "转换音轨\n转换")},
        {cmd::kChangeDirectory,
         QT_TRANSLATE_NOOP("CommandText", "更改选定音轨的输出目录\n更改目录")},
        {cmd::kEditNameFormat,
         QT_TRANSLATE_NOOP("CommandText", "编辑选定音轨的文件名称格式\n编辑名称格式")},
        {cmd::kSelectAll, QT_TRANSLATE_NOOP("CommandText", "选中列表中的所有行\n选中所有行")},
        {cmd::kCheckSelected, QT_TRANSLATE_NOOP("CommandText", "勾选所有选中的行\n勾选选中的行")},
        {cmd::kInvertChecks, QT_TRANSLATE_NOOP("CommandText", "反转每个音轨的勾选状态\n反转勾选")},
        {cmd::kAudioSettings, QT_TRANSLATE_NOOP("CommandText", "选择编码器并更改其设置\n音频设置")},
        {cmd::kEditTitle, QT_TRANSLATE_NOOP("CommandText", "编辑当前音轨的标题\n编辑标题")},
        {cmd::kCddbLookup,
         QT_TRANSLATE_NOOP("CommandText", "从远程 CDDB 服务器获取专辑信息\n CDDB ")},
        {cmd::kMusicBrainzLookup,
         QT_TRANSLATE_NOOP("CommandText",
                           "从 MusicBrainz 获取专辑信息、发行版本和封面\nMusicBrainz")},
        {cmd::kVerifyRip,
         QT_TRANSLATE_NOOP(
             "CommandText",
             "用 AccurateRip 和 CRC 校验已有的抓轨：CUE 表、FLAC 文件或文件夹\n校验")},
        {cmd::kExportPlaylist,
         QT_TRANSLATE_NOOP("CommandText", "将音轨的目标文件导出为 M3U 和 PLS 播放列表\n播放列表")},
        {cmd::kHomePage, QT_TRANSLATE_NOOP("CommandText", "访问 Quillow 主页\n主页")},
        {cmd::kHelpContents, QT_TRANSLATE_NOOP("CommandText", "显示帮助内容\n帮助")},
        {cmd::kCheckNewVersion, QT_TRANSLATE_NOOP("CommandText", "查看是否有新版本\n检查新版本")},
        {cmd::kMailSupport, QT_TRANSLATE_NOOP("CommandText", "获得技术支持\n技术支持")},
        {cmd::kFaq, QT_TRANSLATE_NOOP("CommandText", "阅读常见问题解答\n问题解答")},
        {cmd::kAntiCrackle,
         QT_TRANSLATE_NOOP("CommandText", "先提取到临时文件再编码，以防止爆音（较慢）\n防止爆音")},
        {cmd::kCheckAll, QT_TRANSLATE_NOOP("CommandText", "勾选全部音轨\n全部勾选")},
        {cmd::kUncheckAll, QT_TRANSLATE_NOOP("CommandText", "取消勾选全部音轨\n全部取消勾选")},
        {cmd::kOpenDiscImage,
         QT_TRANSLATE_NOOP("CommandText",
                           "打开光盘映像（.cue、.toc、.nrg 或内含 CUE 表的 .flac）或只放着一个 CUE "
                           "表的文件夹，加入驱动器列表并读取\n打开光盘映像")},
        {cmd::kEject, QT_TRANSLATE_NOOP("CommandText", "弹出或关闭光驱托盘\n弹出/关闭 CD")},
        {cmd::kPlay, QT_TRANSLATE_NOOP("CommandText", "播放当前音轨\n播放")},
        {cmd::kStop, QT_TRANSLATE_NOOP("CommandText", "停止播放\n停止")},
        {cmd::kPause, QT_TRANSLATE_NOOP("CommandText", "暂停或继续播放\n暂停")},
        {cmd::kTipOfTheDay, QT_TRANSLATE_NOOP("CommandText", "显示每日提示\n每日提示")},
        {cmd::kAbout, QT_TRANSLATE_NOOP("CommandText", "显示程序信息和版本号\n关于")},
        {cmd::kExit, QT_TRANSLATE_NOOP("CommandText", "退出程序\n退出")},
        {cmd::kViewToolBar, QT_TRANSLATE_NOOP("CommandText", "显示或隐藏工具栏\n工具栏")},
        {cmd::kViewStatusBar, QT_TRANSLATE_NOOP("CommandText", "显示或隐藏状态栏\n状态栏")},
    };
    return table;
}

}  // namespace

QString CommandString(int id) {
    if (const EncoderType* format = FindEncoderByCommand(id))
        return EncoderCommandText(*format);
    const char* text = Table().value(id);
    return text ? FrameText(text) : QString();
}

QString FrameText(const char* text) {
    return QCoreApplication::translate("CommandText", text);
}

QString CommandPrompt(int id) {
    return CommandString(id).section(QLatin1Char('\n'), 0, 0);
}

QString CommandShortText(int id) {
    return CommandString(id).section(QLatin1Char('\n'), -1);
}
