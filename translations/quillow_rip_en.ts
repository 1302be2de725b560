<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CopyDlg</name>
    <message>
        <source>无法创建编码器 (类型 %d)</source>
        <translation>Cannot create the encoder (type %d)</translation>
    </message>
    <message>
        <source>无法创建目录: %s (%s)</source>
        <translation>Cannot create the folder: %s (%s)</translation>
    </message>
    <message>
        <source>无法创建</source>
        <translation>cannot create</translation>
    </message>
    <message>
        <source>无法创建文件: %s (%s)</source>
        <translation>Cannot create the file: %s (%s)</translation>
    </message>
    <message>
        <source>%s音轨 %d (%s)</source>
        <translation>%s track %d (%s)</translation>
    </message>
    <message>
        <source>正在抓取音轨为 %s (%s) 到文件 %s</source>
        <translation>Ripping the track as %s (%s) to the file %s</translation>
    </message>
    <message>
        <source>无法开始读取音轨</source>
        <translation>Cannot start reading the track</translation>
    </message>
    <message>
        <source>无法开始读取</source>
        <translation>Cannot start reading</translation>
    </message>
    <message>
        <source>读取错误，音轨未完成 (%s)</source>
        <translation>Read error, the track is unfinished (%s)</translation>
    </message>
    <message>
        <source>读取错误，未能完成</source>
        <translation>Read error, could not finish</translation>
    </message>
    <message>
        <source>写入文件失败: %s (%s)</source>
        <translation>Writing the file failed: %s (%s)</translation>
    </message>
    <message>
        <source>编码器拒绝了音频数据</source>
        <translation>the encoder refused the audio data</translation>
    </message>
    <message>
        <source>抓取已中止 (%s)</source>
        <translation>Rip aborted (%s)</translation>
    </message>
    <message>
        <source>抓取完成，用时 %s</source>
        <translation>Rip finished in %s</translation>
    </message>
    <message>
        <source>编码器无法开始: %s (%s)</source>
        <translation>The encoder cannot start: %s (%s)</translation>
    </message>
    <message>
        <source>编码器拒绝了音频流</source>
        <translation>the encoder refused the audio stream</translation>
    </message>
    <message>
        <source>编码器无法完成文件</source>
        <translation>the encoder cannot finish the file</translation>
    </message>
    <message>
        <source>无法创建临时文件: %s (%s)</source>
        <translation>Cannot create the temporary file: %s (%s)</translation>
    </message>
    <message>
        <source>无法读取临时文件: %s (%s)</source>
        <translation>Cannot read the temporary file: %s (%s)</translation>
    </message>
    <message>
        <source>无法打开</source>
        <translation>cannot open</translation>
    </message>
    <message>
        <source>（去加重）</source>
        <translation> (de-emphasised)</translation>
    </message>
</context>
<context>
    <name>ExistingRip</name>
    <message>
        <source>%1 是有损音频（%2）：它的采样不是光盘上的采样，无法与 AccurateRip 核对</source>
        <translation>%1 is lossy audio (%2): its samples are not the disc's, so it cannot be checked against AccurateRip</translation>
    </message>
    <message>
        <source>文件夹 %1 中既没有 CUE 表，也没有音轨文件</source>
        <translation>the folder %1 holds neither a cue sheet nor track files</translation>
    </message>
    <message>
        <source>无法创建临时文件夹 %1：%2</source>
        <translation>cannot create the temporary folder %1: %2</translation>
    </message>
    <message>
        <source>无法创建临时文件 %1：%2</source>
        <translation>cannot create the temporary file %1: %2</translation>
    </message>
    <message>
        <source>没有 CUE 表：目录取自抓轨日志 %1，音轨文件的长度与它相符</source>
        <translation>no cue sheet: the table of contents comes from the rip log %1, whose track lengths the files match</translation>
    </message>
    <message>
        <source>没有 CUE 表：目录由音轨文件的长度得出，每个文件一首音轨，按文件名排序；假定没有前间隙（音轨间的间隙算在前一首音轨的末尾），第一首音轨从光盘开头开始</source>
        <translation>no cue sheet: the table of contents is made from the track files' lengths, one track per file in name order; no pregaps are assumed (the gaps between tracks count as the end of the track before) and the first track starts at the disc's start</translation>
    </message>
</context>
<context>
    <name>ExistingRipCheck</name>
    <message>
        <source>这份抓轨没有音频音轨</source>
        <translation>this rip has no audio tracks</translation>
    </message>
    <message>
        <source>无法读取这份抓轨的第 %1 扇区</source>
        <translation>cannot read sector %1 of this rip</translation>
    </message>
    <message>
        <source>查询失败</source>
        <translation>lookup failed</translation>
    </message>
    <message>
        <source>准确（偏移 %1，可信度 %2）</source>
        <translation>accurate (offset %1, confidence %2)</translation>
    </message>
    <message>
        <source>共 %1 首音轨：准确 %2 首，不准确 %3 首，数据库中没有 %4 首，未能查询 %5 首</source>
        <translation>%1 tracks: %2 accurate, %3 not accurate, %4 not in database, %5 lookup failed</translation>
    </message>
    <message>
        <source>；%1 首在偏移 %2 处准确（可信度 %3）</source>
        <translation>; %1 accurate at offset %2 (confidence %3)</translation>
    </message>
    <message>
        <source>；%1 首的 CRC 与抓轨日志不同</source>
        <translation>; %1 with a CRC other than the rip log's</translation>
    </message>
</context>
<context>
    <name>OutputSpace</name>
    <message>
        <source>%s 只有 %s 可用空间，这次抓取约需 %s。</source>
        <translation>%s has only %s of free space; this rip needs about %s.</translation>
    </message>
    <message>
        <source>%llu 字节</source>
        <translation>%llu bytes</translation>
    </message>
</context>
<context>
    <name>RipJob</name>
    <message>
        <source>无法保存封面</source>
        <translation>Cannot save the cover</translation>
    </message>
    <message>
        <source>整盘映像只能写成 FLAC 或 WAV 文件，不能用编码器 %s</source>
        <translation>A whole-disc image can only be a FLAC or WAV file, not one of the encoder %s</translation>
    </message>
    <message>
        <source>整盘映像要求所选音轨在光盘上相连：音轨 %d 与音轨 %d 之间有未选的部分</source>
        <translation>A whole-disc image needs the chosen tracks to be contiguous on the disc: between track %d and track %d there is a part that is not chosen</translation>
    </message>
    <message>
        <source>音轨 %d 以预加重录制 (PRE)：文件保存读出的音频，未去加重</source>
        <translation>Track %d was recorded with pre-emphasis (PRE): the file keeps the audio as read, not de-emphasised</translation>
    </message>
    <message>
        <source>无法写入 CUE 文件: %s (%s)</source>
        <translation>Cannot write the CUE file: %s (%s)</translation>
    </message>
    <message>
        <source>无法写入专辑增益: %s (%s)</source>
        <translation>Cannot write the album gain: %s (%s)</translation>
    </message>
    <message>
        <source>隐藏音轨只能与音轨 1 一起写入整盘映像</source>
        <translation>The hidden track can only go into a whole-disc image together with track 1</translation>
    </message>
    <message>
        <source>音轨 %d 以预加重录制 (PRE)：已去加重后写入文件</source>
        <translation>Track %d was recorded with pre-emphasis (PRE): it was de-emphasised before writing the file</translation>
    </message>
    <message>
        <source>音轨 %d 有 %llu 个扇区是 CUE 文件声明的间隙静音（不在任何数据文件中），按数字静音读出</source>
        <translation>Track %d has %llu sectors of gap silence that the cue sheet declares and no data file holds: read as digital silence</translation>
    </message>
    <message>
        <source>音轨 %d 的标志 (FLAGS)：%s</source>
        <translation>Track %d flags (FLAGS): %s</translation>
    </message>
</context>
<context>
    <name>RipJobOutputs</name>
    <message>
        <source>无法写入文件: %s (%s)</source>
        <translation>Cannot write the file: %s (%s)</translation>
    </message>
    <message>
        <source>无法写入标签: %s (%s)</source>
        <translation>Cannot write the tags: %s (%s)</translation>
    </message>
    <message>
        <source>写入文件失败: %s (%s)</source>
        <translation>Writing the file failed: %s (%s)</translation>
    </message>
</context>
<context>
    <name>RipJobVerify</name>
    <message>
        <source>测试</source>
        <translation>Testing</translation>
    </message>
    <message>
        <source>（不写入）</source>
        <translation>(nothing written)</translation>
    </message>
    <message>
        <source>测试读取的 CRC %08X 与复制的 CRC %08X 不同</source>
        <translation>The test read&apos;s CRC %08X differs from the copy&apos;s CRC %08X</translation>
    </message>
    <message>
        <source>音轨有未能正确读取的部分</source>
        <translation>parts of the track could not be read correctly</translation>
    </message>
    <message>
        <source>无法写入抓取日志: %s (%s)</source>
        <translation>Cannot write the rip log: %s (%s)</translation>
    </message>
</context>
<context>
    <name>RipProgress</name>
    <message>
        <source>已用时间 </source>
        <translation>Elapsed </translation>
    </message>
    <message>
        <source> ; 剩余时间 </source>
        <translation> ; remaining </translation>
    </message>
    <message>
        <source> ; 估计时间 </source>
        <translation> ; estimated </translation>
    </message>
    <message>
        <source>正在准备音轨 %d (文件 %d/%d)</source>
        <translation>Preparing track %d (file %d/%d)</translation>
    </message>
    <message>
        <source>文件 %d/%d</source>
        <translation>File %d/%d</translation>
    </message>
    <message>
        <source>录制音轨</source>
        <translation>Recording tracks</translation>
    </message>
    <message>
        <source>正在提取音轨 %d (文件 %d/%d)</source>
        <translation>Extracting track %d (file %d/%d)</translation>
    </message>
    <message>
        <source>正在提取音轨 %d 到:</source>
        <translation>Extracting track %d to:</translation>
    </message>
    <message>
        <source>正在从临时文件转换</source>
        <translation>Converting from the temporary file</translation>
    </message>
    <message>
        <source>正在从临时文件转换到</source>
        <translation>Converting from the temporary file to</translation>
    </message>
    <message>
        <source>编码器 %1：音轨 %2  %3%</source>
        <translation>Encoder %1: track %2  %3%</translation>
    </message>
    <message>
        <source>正在编码</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>等待</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>正在读取 %1%</source>
        <translation>Reading %1%</translation>
    </message>
    <message>
        <source>已读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>正在编码 %1%</source>
        <translation>Encoding %1%</translation>
    </message>
    <message>
        <source>正在测量响度</source>
        <translation>Measuring loudness</translation>
    </message>
    <message>
        <source>正在写入标签</source>
        <translation>Tagging</translation>
    </message>
</context>
<context>
    <name>RipStatusLog</name>
    <message>
        <source>无法写入状态日志 %1（%2），这张光盘的状态行将不写入</source>
        <translation>Cannot write the status log %1 (%2); the status lines of this disc are not written</translation>
    </message>
</context>
<context>
    <name>TrackOutcome</name>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>有损坏</source>
        <translation>Damaged</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>文件已存在</source>
        <translation>The file exists</translation>
    </message>
</context>
<context>
    <name>VerifyLog</name>
    <message>
        <source>
音轨 </source>
        <translation>
Track </translation>
    </message>
    <message>
        <source>  复制 CRC</source>
        <translation>  Copy CRC</translation>
    </message>
    <message>
        <source>  抓轨日志中的 CRC</source>
        <translation>  CRC in the rip log</translation>
    </message>
    <message>
        <source>（不同）</source>
        <translation>(differs)</translation>
    </message>
    <message>
        <source>（相同）</source>
        <translation>(same)</translation>
    </message>
    <message>
        <source> 校验日志
</source>
        <translation> verification log
</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>抓轨所在</source>
        <translation>Rip</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Table of contents</translation>
    </message>
    <message>
        <source>抓轨日志</source>
        <translation>Rip log</translation>
    </message>
    <message>
        <source>AccurateRip 光盘标识</source>
        <translation>AccurateRip disc id</translation>
    </message>
    <message>
        <source>AccurateRip 地址</source>
        <translation>AccurateRip URL</translation>
    </message>
    <message>
        <source>%1 已存在：校验日志不会覆盖它</source>
        <translation>%1 exists: the verification log does not replace it</translation>
    </message>
    <message>
        <source>无法写入校验日志 %1：%2</source>
        <translation>cannot write the verification log %1: %2</translation>
    </message>
    <message>
        <source>文件夹 %1 不可写，没有写入校验日志</source>
        <translation>the folder %1 is not writable: no verification log was written there</translation>
    </message>
</context>
</TS>
