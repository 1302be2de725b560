<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CddbRemote</name>
    <message>
        <source>开始远程查询</source>
        <translation>Starting the remote query</translation>
    </message>
    <message>
        <source>读取项目</source>
        <translation>Reading the entry</translation>
    </message>
    <message>
        <source>项目超过 %d 字节，已停止读取<byte value="xd"/>
</source>
        <translation>The entry is longer than %d bytes; reading stopped<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>打开连接</source>
        <translation>Opening the connection</translation>
    </message>
    <message>
        <source>正在连接...<byte value="xd"/>
</source>
        <translation>Connecting...<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>无法连接到服务器 %1:%2：%3<byte value="xd"/>
</source>
        <translation>Cannot connect to the server %1:%2: %3<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>服务器回答的一行超过 %d 字节<byte value="xd"/>
</source>
        <translation>A line of the server&apos;s answer is longer than %d bytes<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>查询总共用时超过 %d 秒<byte value="xd"/>
</source>
        <translation>The lookup took longer than %d seconds in all<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>服务器关闭了连接<byte value="xd"/>
</source>
        <translation>The server closed the connection<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>连接出错：%1<byte value="xd"/>
</source>
        <translation>Connection error: %1<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>远程服务器超时</source>
        <translation>The remote server timed out</translation>
    </message>
    <message>
        <source>发送问候</source>
        <translation>Greeting the server</translation>
    </message>
    <message>
        <source>无效的邮箱地址</source>
        <translation>Invalid e-mail address</translation>
    </message>
    <message>
        <source>发送查询</source>
        <translation>Sending the query</translation>
    </message>
    <message>
        <source>服务器允许读写<byte value="xd"/>
</source>
        <translation>The server allows reading and writing<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>服务器只允许读取<byte value="xd"/>
</source>
        <translation>The server allows reading only<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>没有找到匹配<byte value="xd"/>
</source>
        <translation>No match found<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>服务器已回答<byte value="xd"/>
</source>
        <translation>The server answered<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>找不到指定的 CDDB 项目<byte value="xd"/>
</source>
        <translation>The CDDB entry cannot be found<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>已经与服务器握手<byte value="xd"/>
</source>
        <translation>Already greeted the server<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>数据库中的项目已损坏<byte value="xd"/>
</source>
        <translation>The database entry is damaged<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>服务器要求先握手<byte value="xd"/>
</source>
        <translation>The server wants a greeting first<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>与服务器握手失败，连接已关闭<byte value="xd"/>
</source>
        <translation>The greeting failed; the connection is closed<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>服务器拒绝连接：没有权限<byte value="xd"/>
</source>
        <translation>The server refuses the connection: no permission<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>服务器拒绝连接<byte value="xd"/>
</source>
        <translation>The server refuses the connection<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>服务器拒绝连接：负载过高<byte value="xd"/>
</source>
        <translation>The server refuses the connection: it is too busy<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>找到模糊的匹配项，以下列表<byte value="xd"/>
</source>
        <translation>Inexact matches found, listed below<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>连接服务器出错<byte value="xd"/>
</source>
        <translation>Error talking to the server<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>InexactMatchList</name>
    <message>
        <source>找到模糊匹配项目</source>
        <translation>Inexact matches found</translation>
    </message>
</context>
</TS>
