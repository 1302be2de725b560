<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BuildName</name>
    <message>
        <source>名称格式中有未知的标记：%1。可用的标记是 %2。</source>
        <translation>The name format has an unknown token: %1. The tokens are %2.</translation>
    </message>
</context>
<context>
    <name>CdAudioDevice</name>
    <message>
        <source>CD 音频设备没有打开。</source>
        <translation>The CD audio device is not open.</translation>
    </message>
    <message>
        <source>CD 驱动器无法播放：读取失败，或者这是数据音轨。</source>
        <translation>The CD drive cannot play: the read failed, or this is a data track.</translation>
    </message>
    <message>
        <source>未知的设备类型。</source>
        <translation>Unknown device type.</translation>
    </message>
    <message>
        <source>找不到 CD 驱动器或光盘映像。</source>
        <translation>No CD drive or disc image found.</translation>
    </message>
    <message>
        <source>设备没有就绪：驱动器中没有光盘。</source>
        <translation>The device is not ready: there is no disc in the drive.</translation>
    </message>
    <message>
        <source>指定的位置超出了光盘的范围。</source>
        <translation>The position lies outside the disc.</translation>
    </message>
    <message>
        <source>无效的状态项。</source>
        <translation>Invalid status item.</translation>
    </message>
    <message>
        <source>不支持的时间格式。</source>
        <translation>Unsupported time format.</translation>
    </message>
</context>
<context>
    <name>CdPlayer</name>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>MCI 错误</source>
        <translation>MCI error</translation>
    </message>
</context>
<context>
    <name>DiscInfo</name>
    <message>
        <source>音轨 %02d</source>
        <translation>Track %02d</translation>
    </message>
    <message>
        <source>映像的数据音轨没有数据：CDDB 光盘 ID 取自 CUE 表的 REM DISCID，AccurateRip 标识是估计值</source>
        <translation>The image's data track holds no data: the CDDB disc id is the cue sheet's REM DISCID, the AccurateRip ids are estimated</translation>
    </message>
    <message>
        <source>映像的数据音轨没有数据，也没有写明长度：CDDB 光盘 ID 和 AccurateRip 标识是估计值</source>
        <translation>The image's data track holds no data and the cue sheet does not state its length: the CDDB disc id and the AccurateRip ids are estimated</translation>
    </message>
</context>
<context>
    <name>ImageFolder</name>
    <message>
        <source>文件夹 %1 中没有 CUE 表</source>
        <translation>The folder %1 holds no cue sheet</translation>
    </message>
    <message>
        <source>文件夹 %1 中有 %2 个 CUE 表，请指定其中一个：%3</source>
        <translation>The folder %1 holds %2 cue sheets; name one of them:%3</translation>
    </message>
</context>
<context>
    <name>PlayControl</name>
    <message>
        <source> 正在播放 %s  %.2d:%.2d/%.2d:%.2d</source>
        <translation> Playing %s  %.2d:%.2d/%.2d:%.2d</translation>
    </message>
    <message>
        <source>本软件无法检测到任何支持的 CD 驱动器！</source>
        <translation>Quillow cannot find any supported CD drive!</translation>
    </message>
    <message>
        <source> 已暂停 %s  %.2d:%.2d/%.2d:%.2d</source>
        <translation> Paused %s  %.2d:%.2d/%.2d:%.2d</translation>
    </message>
</context>
</TS>
