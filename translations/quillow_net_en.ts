<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>HttpClient</name>
    <message>
        <source>连接太慢：%1 秒内平均每秒不到 1 字节: %2</source>
        <translation>The connection is too slow: less than 1 byte a second over %1 seconds: %2</translation>
    </message>
    <message>
        <source>已取消: </source>
        <translation>Cancelled: </translation>
    </message>
    <message>
        <source>回答超过 </source>
        <translation>The answer is larger than </translation>
    </message>
    <message>
        <source> 字节: </source>
        <translation> bytes: </translation>
    </message>
    <message>
        <source> 秒内没有完成: </source>
        <translation> seconds without finishing: </translation>
    </message>
    <message>
        <source> 秒内没有收到数据: </source>
        <translation> seconds without any data: </translation>
    </message>
    <message>
        <source>无法连接代理服务器 (</source>
        <translation>Cannot connect to the proxy server (</translation>
    </message>
    <message>
        <source>无法连接服务器 (</source>
        <translation>Cannot connect to the server (</translation>
    </message>
    <message>
        <source>地址无效 (</source>
        <translation>Invalid address (</translation>
    </message>
    <message>
        <source>传输失败 (</source>
        <translation>Transfer failed (</translation>
    </message>
    <message>
        <source>服务器上没有这个文件 (HTTP 404): </source>
        <translation>The server has no such file (HTTP 404): </translation>
    </message>
    <message>
        <source>代理服务器拒绝了用户名或密码 (HTTP 407): </source>
        <translation>The proxy server refused the user name or password (HTTP 407): </translation>
    </message>
    <message>
        <source>服务器回答 HTTP </source>
        <translation>The server answered HTTP </translation>
    </message>
    <message>
        <source>不是 http 或 https 地址: </source>
        <translation>Not an http or https address: </translation>
    </message>
    <message>
        <source>无法开始网络请求: </source>
        <translation>Cannot start the network request: </translation>
    </message>
</context>
</TS>
