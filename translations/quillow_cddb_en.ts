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
    <message>
        <source>找不到代理服务器 %1。请检查 CDDB 设置页上的代理地址。</source>
        <translation>The proxy server %1 cannot be found. Check the proxy address on the CDDB settings page.</translation>
    </message>
    <message>
        <source>无法连接到代理服务器 %1。请检查 CDDB 设置页上的代理地址和端口，以及网络连接。</source>
        <translation>Cannot connect to the proxy server %1. Check the proxy address and port on the CDDB settings page, and the network connection.</translation>
    </message>
    <message>
        <source>找不到服务器 %1。请检查服务器名称是否正确，以及网络连接（域名解析）是否正常。</source>
        <translation>The server %1 cannot be found. Check that the server name is right and that the network connection (name resolution) works.</translation>
    </message>
    <message>
        <source>服务器 %1 拒绝了连接。请检查服务器地址和端口，或选择另一个服务器。</source>
        <translation>The server %1 refused the connection. Check the server address and port, or choose another server.</translation>
    </message>
    <message>
        <source>无法到达服务器 %1。请检查网络连接。</source>
        <translation>The server %1 cannot be reached. Check the network connection.</translation>
    </message>
    <message>
        <source>服务器 %1 没有回应。请检查网络连接和服务器地址，或稍后再试。</source>
        <translation>The server %1 does not respond. Check the network connection and the server address, or try again later.</translation>
    </message>
    <message>
        <source>查询已取消。</source>
        <translation>The query was cancelled.</translation>
    </message>
    <message>
        <source>无法连接到服务器 %1。请检查网络连接和服务器设置。</source>
        <translation>Cannot connect to the server %1. Check the network connection and the server settings.</translation>
    </message>
    <message>
        <source>找不到这个名称</source>
        <translation>name not found</translation>
    </message>
    <message>
        <source>已取消<byte value="xd"/>
</source>
        <translation>cancelled</translation>
    </message>
    <message>
        <source>服务器 %1 中断了连接。请稍后再试，或选择另一个服务器。</source>
        <translation>The server %1 closed the connection. Try again later, or choose another server.</translation>
    </message>
    <message>
        <source>与服务器 %1 的连接出错。请检查网络连接，或稍后再试。</source>
        <translation>The connection to the server %1 failed. Check the network connection, or try again later.</translation>
    </message>
    <message>
        <source>服务器 %1 没有及时回答。请检查网络连接，或稍后再试、选择另一个服务器。</source>
        <translation>The server %1 did not answer in time. Check the network connection, or try again later or choose another server.</translation>
    </message>
    <message>
        <source>代理服务器 %1 要求登录。请检查 CDDB 设置页上的代理用户名和密码。</source>
        <translation>The proxy server %1 asks for a login. Check the proxy user name and password on the CDDB settings page.</translation>
    </message>
    <message>
        <source>服务器 %1 回答了一个错误。请检查服务器地址和 CGI 路径，或选择另一个服务器。</source>
        <translation>The server %1 answered with an error. Check the server address and CGI path, or choose another server.</translation>
    </message>
    <message>
        <source>服务器 %1 的数据库中没有这张光盘。</source>
        <translation>The database of the server %1 does not have this disc.</translation>
    </message>
    <message>
        <source>服务器 %1 拒绝了查询。请稍后再试，或选择另一个服务器。</source>
        <translation>The server %1 refused the query. Try again later, or choose another server.</translation>
    </message>
    <message>
        <source>服务器 %1 的回答无法理解。请检查服务器地址、端口和协议，或选择另一个服务器。</source>
        <translation>The answer of the server %1 cannot be understood. Check the server address, port and protocol, or choose another server.</translation>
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
