<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>DllEncoder</name>
    <message>
        <source> (不可用)</source>
        <translation> (unavailable)</translation>
    </message>
    <message>
        <source>(版本 %d.%02d)</source>
        <translation>(version %d.%02d)</translation>
    </message>
    <message>
        <source>无法打开/创建文件: %s，输出路径可能含有非法字符: \/|*?:&lt;&gt;</source>
        <translation>Cannot open or create the file: %s; the output path may hold a forbidden character: \/|*?:&lt;&gt;</translation>
    </message>
    <message>
        <source>无效的输入流</source>
        <translation>Invalid input stream</translation>
    </message>
</context>
<context>
    <name>EncoderRegistry</name>
    <message>
        <source>Lame MP3 编码器 </source>
        <translation>Lame MP3 encoder </translation>
    </message>
    <message>
        <source>Microsoft WMA 编码器</source>
        <translation>Microsoft WMA encoder</translation>
    </message>
    <message>
        <source>WAV 输出编码器</source>
        <translation>WAV output encoder</translation>
    </message>
    <message>
        <source>Ogg Vorbis DLL 编码器 </source>
        <translation>Ogg Vorbis DLL encoder </translation>
    </message>
    <message>
        <source>FLAC 无损编码器 </source>
        <translation>FLAC lossless encoder </translation>
    </message>
    <message>
        <source>Opus 编码器 </source>
        <translation>Opus encoder </translation>
    </message>
</context>
<context>
    <name>OggEncoder</name>
    <message>
        <source> (不可用)</source>
        <translation> (unavailable)</translation>
    </message>
    <message>
        <source>(版本 %d.%02d)</source>
        <translation>(version %d.%02d)</translation>
    </message>
    <message>
        <source>无法加载编码器: %s <byte value="xd"/>
请确认启动程序的目录中有 DLL 文件。<byte value="xd"/>
如果您创建了一个快捷方式，请确认运行目录已设置正确。</source>
        <translation>Cannot load the encoder: %s <byte value="xd"/>
Make sure the encoder library is in the program&apos;s folder.<byte value="xd"/>
If you made a shortcut, make sure its working folder is set correctly.</translation>
    </message>
    <message>
        <source>无法打开/创建文件: %s</source>
        <translation>Cannot open or create the file: %s</translation>
    </message>
    <message>
        <source>无效的输入流</source>
        <translation>Invalid input stream</translation>
    </message>
</context>
<context>
    <name>SndFileEncoder</name>
    <message>
        <source>无法打开/创建文件: %s</source>
        <translation>Cannot open or create the file: %s</translation>
    </message>
</context>
<context>
    <name>WmaWriter</name>
    <message>
        <source>无法找到 WmAudSDK.DLL 文件</source>
        <translation>Cannot find the file WmAudSDK.DLL</translation>
    </message>
    <message>
        <source>无法找到 WMAudioCreateWriter 程序库功能</source>
        <translation>Cannot find the library function WMAudioCreateWriter</translation>
    </message>
    <message>
        <source>内部错误</source>
        <translation>Internal error</translation>
    </message>
    <message>
        <source> 创建音频写入器失败</source>
        <translation> Creating the audio writer failed</translation>
    </message>
    <message>
        <source> 设置输入格式失败</source>
        <translation> Setting the input format failed</translation>
    </message>
    <message>
        <source> 设置输出格式失败</source>
        <translation> Setting the output format failed</translation>
    </message>
</context>
</TS>
