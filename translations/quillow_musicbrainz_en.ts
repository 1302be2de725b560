<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CoverArt</name>
    <message>
        <source>封面不是 JPEG 或 PNG 图像</source>
        <translation>The cover is not a JPEG or PNG image</translation>
    </message>
    <message>
        <source>无法获取封面（%1）</source>
        <translation>Cannot fetch the cover (%1)</translation>
    </message>
</context>
<context>
    <name>MusicBrainz</name>
    <message>
        <source>MusicBrainz 中没有这张光盘</source>
        <translation>MusicBrainz does not know this disc</translation>
    </message>
    <message>
        <source>MusicBrainz 服务器正忙，请稍后再试</source>
        <translation>The MusicBrainz server is busy; please try again later</translation>
    </message>
    <message>
        <source>MusicBrainz 的回答无法读取</source>
        <translation>The answer from MusicBrainz cannot be read</translation>
    </message>
    <message>
        <source>MusicBrainz 服务器没有及时回答</source>
        <translation>The MusicBrainz server did not answer in time</translation>
    </message>
    <message>
        <source>无法从 MusicBrainz 获取专辑信息</source>
        <translation>Cannot get the album information from MusicBrainz</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>这张光盘没有音轨，无法计算 MusicBrainz 光盘标识</source>
        <translation>This disc has no audio tracks; its MusicBrainz disc id cannot be computed</translation>
    </message>
    <message>
        <source>MusicBrainz 服务器正忙：请在 %1 秒后再试</source>
        <translation>the MusicBrainz server is busy: try again in %1 seconds</translation>
    </message>
</context>
<context>
    <name>ReleaseChoice</name>
    <message>
        <source>专辑</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>艺人</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>国家/地区</source>
        <translation>Country/region</translation>
    </message>
    <message>
        <source>唱片公司</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>条形码</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <source>介质</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>光盘</source>
        <translation>Disc</translation>
    </message>
    <message>
        <source>光盘 %1 / %2</source>
        <translation>disc %1 of %2</translation>
    </message>
    <message>
        <source>MusicBrainz 中有这张光盘的多个发行版本</source>
        <translation>MusicBrainz has several releases of this disc</translation>
    </message>
    <message>
        <source>匹配</source>
        <translation>Match</translation>
    </message>
    <message>
        <source>光盘 ID</source>
        <translation>disc id</translation>
    </message>
    <message>
        <source>时长相差 %1 秒</source>
        <translation>TOC within %1 s</translation>
    </message>
    <message>
        <source>音轨数相同</source>
        <translation>same track count</translation>
    </message>
</context>
</TS>
