<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CliCddb</name>
    <message>
        <source>quillow-cli：CDDB 查询失败
</source>
        <translation>quillow-cli: the CDDB lookup failed
</translation>
    </message>
    <message>
        <source>quillow-cli：CDDB 查询失败：%1
</source>
        <translation>quillow-cli: the CDDB lookup failed: %1
</translation>
    </message>
</context>
<context>
    <name>CliCommon</name>
    <message>
        <source>quillow-cli：%s
</source>
        <translation>quillow-cli: %s
</translation>
    </message>
    <message>
        <source>quillow-cli：无法把设置保存到 %s：%s
</source>
        <translation>quillow-cli: the settings cannot be saved to %s: %s
</translation>
    </message>
    <message>
        <source>无法读取光盘目录</source>
        <translation>the table of contents cannot be read</translation>
    </message>
    <message>
        <source>CD 程序库无法启动</source>
        <translation>the CD library could not start</translation>
    </message>
    <message>
        <source>没有驱动器 %1（见 `quillow-cli drives`）</source>
        <translation>no drive %1 (see `quillow-cli drives`)</translation>
    </message>
</context>
<context>
    <name>CliRecords</name>
    <message>
        <source>驱动器中没有光盘</source>
        <translation>no disc in the drive</translation>
    </message>
</context>
<context>
    <name>CmdDrives</name>
    <message>
        <source>quillow-cli：找不到 CD 驱动器，也找不到演示光盘
</source>
        <translation>quillow-cli: no CD drive and no demo disc found
</translation>
    </message>
</context>
<context>
    <name>CmdEncoders</name>
    <message>
        <source>可用</source>
        <translation>available</translation>
    </message>
    <message>
        <source>不可用</source>
        <translation>unavailable</translation>
    </message>
</context>
<context>
    <name>CmdLookup</name>
    <message>
        <source>光盘 ID   %s
</source>
        <translation>disc id  %s
</translation>
    </message>
    <message>
        <source>艺人      %s
</source>
        <translation>artist   %s
</translation>
    </message>
    <message>
        <source>专辑      %s
</source>
        <translation>album    %s
</translation>
    </message>
    <message>
        <source>年份      %s
</source>
        <translation>year     %s
</translation>
    </message>
    <message>
        <source>流派      %d %s
</source>
        <translation>genre    %d %s
</translation>
    </message>
    <message>
        <source>来源      %s
</source>
        <translation>source   %s
</translation>
    </message>
    <message>
        <source>驱动器中没有光盘</source>
        <translation>no disc in the drive</translation>
    </message>
    <message>
        <source>没有选择发行版本</source>
        <translation>no release was chosen</translation>
    </message>
    <message>
        <source>发行版本 %1 不在这张光盘的发行版本之中</source>
        <translation>release %1 is not among the releases of this disc</translation>
    </message>
</context>
<context>
    <name>CmdPlay</name>
    <message>
        <source>quillow-cli play：必须给出 -t N（音轨编号）
</source>
        <translation>quillow-cli play: -t N (a track number) is required
</translation>
    </message>
    <message>
        <source>光盘上没有音轨 %1</source>
        <translation>the disc has no track %1</translation>
    </message>
    <message>
        <source>无法播放音轨 %1</source>
        <translation>track %1 cannot be played</translation>
    </message>
</context>
<context>
    <name>CmdPlaylist</name>
    <message>
        <source>quillow-cli playlist：必须给出 -o FILE.m3u 或 -o FILE.pls
</source>
        <translation>quillow-cli playlist: -o FILE.m3u or -o FILE.pls is required
</translation>
    </message>
    <message>
        <source>无法解析路径“%1”</source>
        <translation>cannot resolve &apos;%1&apos;</translation>
    </message>
    <message>
        <source>无法写入 %1 和 %2</source>
        <translation>cannot write %1 and %2</translation>
    </message>
    <message>
        <source>已把 %d 项加入 %s 和 %s
</source>
        <translation>%d entries added to %s and %s
</translation>
    </message>
</context>
<context>
    <name>CmdRip</name>
    <message>
        <source>quillow-cli：--anti-crackle 和 --on-the-fly 不能同时使用
</source>
        <translation>quillow-cli: --anti-crackle and --on-the-fly exclude each other
</translation>
    </message>
    <message>
        <source>quillow-cli：多余的参数“%s”
</source>
        <translation>quillow-cli: unexpected argument &apos;%s&apos;
</translation>
    </message>
    <message>
        <source>（可信度 %1）</source>
        <translation> (confidence %1)</translation>
    </message>
    <message>
        <source>：%ld 个扇区未能正确读取（%s）</source>
        <translation>: %ld sectors not read correctly (%s)</translation>
    </message>
    <message>
        <source>抓轨日志：%s
</source>
        <translation>rip log: %s
</translation>
    </message>
    <message>
        <source>状态日志：%s
</source>
        <translation>status log: %s
</translation>
    </message>
    <message>
        <source>音轨 %d（文件 %d/%d）：%s</source>
        <translation>track %d (file %d/%d): %s</translation>
    </message>
    <message>
        <source>正在提取</source>
        <translation>extracting</translation>
    </message>
    <message>
        <source>正在编码</source>
        <translation>encoding</translation>
    </message>
    <message>
        <source>音轨 %d：%s</source>
        <translation>track %d: %s</translation>
    </message>
    <message>
        <source>quillow-cli：音轨列表“%s”无效（例如 1-3,5）
</source>
        <translation>quillow-cli: bad track list &apos;%s&apos; (for example 1-3,5)
</translation>
    </message>
    <message>
        <source>quillow-cli：光盘上没有音轨 %d（它有 %d 个音轨）
</source>
        <translation>quillow-cli: the disc has no track %d (it has %d)
</translation>
    </message>
    <message>
        <source>quillow-cli：音轨 %d 是数据音轨，已跳过
</source>
        <translation>quillow-cli: track %d is a data track; skipped
</translation>
    </message>
    <message>
        <source>没有可抓取的音频音轨</source>
        <translation>no audio track to rip</translation>
    </message>
    <message>
        <source>quillow-cli：读取偏移“%s”不对（采样数，%d 到 %d）
</source>
        <translation>quillow-cli: bad read offset &apos;%s&apos; (samples, %d to %d)
</translation>
    </message>
    <message>
        <source>quillow-cli：读取偏移从未设置；AccurateRip 的驱动器列表给 %s 的读取偏移是 %+d 个采样：抓取时加上 --offset %d 即可使用
</source>
        <translation>quillow-cli: the read offset was never set; AccurateRip&apos;s drive list gives %s a read offset of %+d samples: rip with --offset %d to use it
</translation>
    </message>
    <message>
        <source>quillow-cli：未知的编码器“%1”（%2）
</source>
        <translation>quillow-cli: unknown encoder &apos;%1&apos; (%2)
</translation>
    </message>
    <message>
        <source>（预加重，按读出的音频保存）</source>
        <translation> (pre-emphasis, kept as read)</translation>
    </message>
    <message>
        <source>CUE 表：%s
</source>
        <translation>cue sheet: %s
</translation>
    </message>
    <message>
        <source>quillow-cli：--name-format：%1
</source>
        <translation>quillow-cli: --name-format: %1
</translation>
    </message>
    <message>
        <source>（预加重，已去加重）</source>
        <translation> (pre-emphasis, de-emphasised)</translation>
    </message>
    <message>
        <source>quillow-cli：编码线程数“%s”不对（1 到 %d）
</source>
        <translation>quillow-cli: bad number of encoder threads &apos;%s&apos; (1 to %d)
</translation>
    </message>
    <message>
        <source>读取 %1/%2 %3%</source>
        <translation>reading %1/%2 %3%</translation>
    </message>
    <message>
        <source>编码 %1</source>
        <translation>encoding %1</translation>
    </message>
    <message>
        <source>文件 %1/%2</source>
        <translation>file %1/%2</translation>
    </message>
    <message>
        <source>总计 %1 %2%</source>
        <translation>total %1 %2%</translation>
    </message>
    <message>
        <source>未核对</source>
        <translation>not checked</translation>
    </message>
</context>
<context>
    <name>CmdToc</name>
    <message>
        <source>光盘 ID %s  长度 %d 秒  标识 %s
</source>
        <translation>disc id %s  length %d s  identity %s
</translation>
    </message>
    <message>
        <source>音轨    开始    结束  类型   长度      秒数
</source>
        <translation>track  start    last  type   length    seconds
</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>data</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>audio</translation>
    </message>
    <message>
        <source>导出区 %u
</source>
        <translation>lead-out %u
</translation>
    </message>
    <message>
        <source>驱动器中没有光盘</source>
        <translation>no disc in the drive</translation>
    </message>
    <message>
        <source>MusicBrainz 光盘标识 %s
</source>
        <translation>MusicBrainz disc id %s
</translation>
    </message>
    <message>
        <source>隐藏</source>
        <translation>hidden</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
</context>
<context>
    <name>CmdVerify</name>
    <message>
        <source>用法：quillow-cli verify PATH [--json] [--no-offset-search] [--log FILE]
</source>
        <translation>usage: quillow-cli verify PATH [--json] [--no-offset-search] [--log FILE]
</translation>
    </message>
    <message>
        <source>  与抓轨日志不同（日志中为 %s）</source>
        <translation>  differs from the rip log (which has %s)</translation>
    </message>
    <message>
        <source>校验日志：%s
</source>
        <translation>verification log: %s
</translation>
    </message>
    <message>
        <source>quillow-cli：%s（用 --log FILE 写到别处）
</source>
        <translation>quillow-cli: %s (write it elsewhere with --log FILE)
</translation>
    </message>
    <message>
        <source>正在读取 %d%%</source>
        <translation>reading %d%%</translation>
    </message>
</context>
<context>
    <name>CmdVerifyLog</name>
    <message>
        <source>quillow-cli：%s
</source>
        <translation>quillow-cli: %s
</translation>
    </message>
    <message>
        <source>用法：quillow-cli verify-log FILE
</source>
        <translation>usage: quillow-cli verify-log FILE
</translation>
    </message>
    <message>
        <source>quillow-cli：无法读取“%s”：%s
</source>
        <translation>quillow-cli: cannot read &apos;%s&apos;: %s
</translation>
    </message>
    <message>
        <source>quillow-cli：“%s”比任何抓轨日志都大（%zu 字节）
</source>
        <translation>quillow-cli: &apos;%s&apos; is larger than any rip log (%zu bytes)
</translation>
    </message>
    <message>
        <source>%s：未改动（校验和相符）
</source>
        <translation>%s: unchanged (the checksum matches)
</translation>
    </message>
    <message>
        <source>%s：已改动（校验和与上面的文字不符）
</source>
        <translation>%s: CHANGED (the checksum does not match the text above it)
</translation>
    </message>
    <message>
        <source>%s：末尾没有校验和行（被删除，或其后加入了文字）：不可信
</source>
        <translation>%s: no checksum line at the end (removed, or text added after it): cannot be trusted
</translation>
    </message>
</context>
<context>
    <name>TerminalNotifier</name>
    <message>
        <source>提示</source>
        <translation>note</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>warning</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>error</translation>
    </message>
    <message>
        <source>问题</source>
        <translation>question</translation>
    </message>
    <message>
        <source>quillow-cli：</source>
        <translation>quillow-cli: </translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source> [y/N] n（不是终端）</source>
        <translation> [y/N] n (not a terminal)</translation>
    </message>
    <message>
        <source>quillow-cli：有多个匹配项，但没有可供选择的终端；用 --first-match 选取第一个</source>
        <translation>quillow-cli: several matches and no terminal to choose on; use --first-match to take the first</translation>
    </message>
    <message>
        <source>选择 1-%1（留空则取消）：</source>
        <translation>Choose 1-%1 (empty cancels): </translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>列出 CD 驱动器和打开的光盘映像；* 标出当前使用的一个</source>
        <translation>list the CD drives and opened disc images; * marks the active one</translation>
    </message>
    <message>
        <source>显示光盘的目录</source>
        <translation>show the disc&apos;s table of contents</translation>
    </message>
    <message>
        <source>查找光盘的标题并显示每个音轨的输出路径</source>
        <translation>look the disc&apos;s titles up and show each track&apos;s output path</translation>
    </message>
    <message>
        <source>列出 CDDB 服务器；* 标出当前使用的一个</source>
        <translation>list the CDDB servers; * marks the active one</translation>
    </message>
    <message>
        <source>把每个音轨的输出路径导出为 M3U 和 PLS 播放列表</source>
        <translation>export every track&apos;s output path to an M3U and a PLS playlist</translation>
    </message>
    <message>
        <source>播放音轨 N 并显示播放位置，直到音轨结束或按下 Ctrl+C</source>
        <translation>play track N and show its position until it ends or Ctrl+C</translation>
    </message>
    <message>
        <source>列出编码器：编号、名称、文件扩展名、是否可用</source>
        <translation>list the encoders: id, name, file extension, availability</translation>
    </message>
    <message>
        <source>检查抓轨日志自写入以来是否未被改动</source>
        <translation>check that a rip log is unchanged since the rip wrote it</translation>
    </message>
    <message>
        <source>用法：quillow-cli 命令 [选项]
把音频 CD 和光盘映像抓取为 MP3、Ogg Vorbis、WMA 和声音文件。

命令：
</source>
        <translation>Usage: quillow-cli COMMAND [OPTIONS]
Rip audio CDs and disc images to MP3, Ogg Vorbis, WMA and sound files.

Commands:
</translation>
    </message>
    <message>
        <source>quillow-cli：找不到英文的消息目录（%s），继续使用中文
</source>
        <translation>quillow-cli: no English message catalogue in %s; going on in Chinese
</translation>
    </message>
    <message>
        <source>用法：quillow-cli %s %s
%s
</source>
        <translation>Usage: quillow-cli %s %s
%s
</translation>
    </message>
    <message>
        <source>quillow-cli：未知的命令“%s”
</source>
        <translation>quillow-cli: unknown command &apos;%s&apos;
</translation>
    </message>
    <message>
        <source>把音轨（例如 1-3,5；默认为全部音轨；0 是音轨 1 之前的隐藏音轨，只在指定时抓取）抓取为文件，与 AccurateRip 核对并记入抓轨日志；已存在的文件会跳过，除非给出 --overwrite；--test-and-copy 把每个音轨读取两次；--image 把音轨写成整张光盘的一个 FLAC 或 WAV 映像，附带 CUE 表；--cue 为音轨文件写一个 CUE 表；--deemphasis 为以预加重录制的音轨去加重；--offset N 以 N 个采样的读取偏移读取；--threads N 同时编码最多 N 个音轨；Ctrl+C 停止</source>
        <translation>rip tracks (like 1-3,5; default all audio tracks; 0 is a hidden track before track 1, ripped only when named) into files, checked against AccurateRip and recorded in a rip log; a file that exists is skipped unless --overwrite; --test-and-copy reads every track twice; --image writes the tracks as one FLAC or WAV image of the disc with a CUE sheet; --cue writes a CUE sheet for the track files; --deemphasis de-emphasises tracks recorded with pre-emphasis; --offset N reads with a read offset of N samples; --threads N encodes up to N tracks at once; Ctrl+C stops</translation>
    </message>
    <message>
        <source>
DEVICE 是一个驱动器（/dev/sr0）、`drives` 列出的驱动器编号、一个光盘映像
（.cue、.toc、.nrg，或内嵌 CUE 表的 .flac），或只含一个 CUE 表的文件夹。不给 -d 时
使用当前驱动器；机器没有 CD 驱动器时使用演示光盘。
运行 `quillow-cli 命令 --help` 查看一个命令的选项。
</source>
        <translation>
DEVICE is a drive (/dev/sr0), a drive index from `drives`, a disc image
(.cue, .toc, .nrg, or a .flac with its cue sheet embedded) or a folder holding one
cue sheet. Without -d the active drive is used, or the demo disc when the machine
has no CD drive.
Run `quillow-cli COMMAND --help` for a command&apos;s options.
</translation>
    </message>
    <message>
        <source>与 AccurateRip 核对已有的抓轨：CUE 表（映像或音轨文件）、含一个 CUE 表的文件夹、内嵌 CUE 表的 FLAC 文件，或无损音轨文件的文件夹；显示每个音轨的 CRC 和结果，并在 ±2940 个采样内搜索读取偏移（--no-offset-search 只核对偏移 0）；把 NAME.verify.log 写在抓轨旁边，文件夹不可写时只写到 --log 指定的文件</source>
        <translation>check an existing rip against AccurateRip: a cue sheet (an image or track files), a folder holding one cue sheet, a FLAC file with an embedded cue sheet, or a folder of lossless track files; shows each track&apos;s CRC and result, searching read offsets within ±2940 samples (--no-offset-search checks offset 0 only); writes NAME.verify.log beside the rip, or only to the file --log names when the folder is not writable</translation>
    </message>
</context>
</TS>
