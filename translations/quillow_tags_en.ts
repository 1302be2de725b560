<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>TrackTagger</name>
    <message>
        <source>无法打开文件以写入标签: </source>
        <translation>Cannot open the file to write its tags: </translation>
    </message>
    <message>
        <source>文件不是可以写入标签的 </source>
        <translation>The file is not a taggable </translation>
    </message>
    <message>
        <source> 文件: </source>
        <translation> file: </translation>
    </message>
    <message>
        <source>无法保存标签: </source>
        <translation>Cannot save the tags: </translation>
    </message>
</context>
</TS>
