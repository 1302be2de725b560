<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>HttpClient</name>
    <message>
        <source>服务器上没有这个文件</source>
        <translation>the server does not have this file</translation>
    </message>
    <message>
        <source>代理服务器拒绝了用户名或密码</source>
        <translation>the proxy server refused the user name or password</translation>
    </message>
    <message>
        <source>服务器回答 HTTP %1</source>
        <translation>the server answered HTTP %1</translation>
    </message>
    <message>
        <source>%1 没有及时回答</source>
        <translation>%1 did not answer in time</translation>
    </message>
    <message>
        <source>无法解析 %1</source>
        <translation>cannot resolve %1</translation>
    </message>
    <message>
        <source>无法解析代理服务器 %1</source>
        <translation>cannot resolve the proxy server %1</translation>
    </message>
    <message>
        <source>%1 拒绝连接或无法到达</source>
        <translation>%1 refused the connection or cannot be reached</translation>
    </message>
    <message>
        <source>回答过长</source>
        <translation>the answer is too long</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>cancelled</translation>
    </message>
    <message>
        <source>地址无效</source>
        <translation>invalid address</translation>
    </message>
    <message>
        <source>%1 的回答无法读取</source>
        <translation>the answer of %1 cannot be read</translation>
    </message>
    <message>
        <source>与 %1 的传输中断</source>
        <translation>the transfer from %1 broke off</translation>
    </message>
</context>
<context>
    <name>NetCause</name>
    <message>
        <source>查询已取消</source>
        <translation>the lookup was cancelled</translation>
    </message>
    <message>
        <source>无法连接 %1（%2）：请检查网络或代理设置</source>
        <translation>cannot reach %1 (%2): check the network or the proxy settings</translation>
    </message>
    <message>
        <source>%1 查询失败（%2）：请检查服务器地址设置，或稍后再试</source>
        <translation>the %1 lookup failed (%2): check the server address setting, or try again later</translation>
    </message>
    <message>
        <source>%1 查询失败（%2）：请稍后再试</source>
        <translation>the %1 lookup failed (%2): try again later</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>普通文件</source>
        <translation>a regular file</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>命名管道（FIFO）</source>
        <translation>a FIFO (named pipe)</translation>
    </message>
    <message>
        <source>字符设备</source>
        <translation>a character device</translation>
    </message>
    <message>
        <source>块设备</source>
        <translation>a block device</translation>
    </message>
    <message>
        <source>套接字</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>特殊文件</source>
        <translation>a special file</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 是%2，不是普通文件，因此不会读取它</source>
        <translation>&apos;%1&apos; is %2, not a regular file, so it is not read</translation>
    </message>
    <message>
        <source>无法打开 &apos;%1&apos;：%2</source>
        <translation>cannot open &apos;%1&apos;: %2</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>磁盘空间不足</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>权限不够</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>文件或文件夹不存在</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>文件夹或文件系统是只读的</source>
        <translation>the folder or file system is read-only</translation>
    </message>
    <message>
        <source>输入/输出错误</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>文件已存在</source>
        <translation>the file exists</translation>
    </message>
    <message>
        <source>路径中的某一部分不是文件夹</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>this is a folder</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>打开的文件太多</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>路径中有符号链接</source>
        <translation>too many symbolic links in the path</translation>
    </message>
    <message>
        <source>连接被拒绝</source>
        <translation>connection refused</translation>
    </message>
    <message>
        <source>连接超时</source>
        <translation>connection timed out</translation>
    </message>
    <message>
        <source>无法到达主机</source>
        <translation>the host cannot be reached</translation>
    </message>
    <message>
        <source>网络不可用</source>
        <translation>the network is unreachable</translation>
    </message>
    <message>
        <source>连接被对方重置</source>
        <translation>connection reset by the other side</translation>
    </message>
</context>
</TS>
