<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于 Quillow</source>
        <translation>About Quillow</translation>
    </message>
    <message>
        <source>访问 Quillow 主页</source>
        <translation>Visit the Quillow home page</translation>
    </message>
    <message>
        <source>技术支持</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>音频 CD 抓轨与转换工具：%1</source>
        <translation>Audio CD ripper and converter: %1</translation>
    </message>
</context>
<context>
    <name>CAlbumHeader</name>
    <message>
        <source>本地</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>艺人</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>专辑</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>年份</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>流派</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>光盘 ID</source>
        <translation>Disc ID</translation>
    </message>
    <message>
        <source>标题来源</source>
        <translation>Titles from</translation>
    </message>
    <message>
        <source>专辑艺人</source>
        <translation>Album artist</translation>
    </message>
    <message>
        <source>整张光盘的艺人，用于文件名和标签</source>
        <translation>The artist of the whole disc, used in file names and tags</translation>
    </message>
    <message>
        <source>专辑标题</source>
        <translation>Album title</translation>
    </message>
    <message>
        <source>光盘的专辑名，用于文件名和标签</source>
        <translation>The album title of the disc, used in file names and tags</translation>
    </message>
    <message>
        <source>专辑的发行年份，四位数字</source>
        <translation>The year the album was released, four digits</translation>
    </message>
    <message>
        <source>专辑的流派：从列表中选择或直接输入</source>
        <translation>The album&apos;s genre: choose it from the list or type it</translation>
    </message>
</context>
<context>
    <name>CAudioSettingsDlg</name>
    <message>
        <source>音频设置</source>
        <translation>Audio Settings</translation>
    </message>
    <message>
        <source>编码器</source>
        <translation>Encoder</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CBottomBar</name>
    <message>
        <source>播放</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>驱动器</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>播放位置</source>
        <translation>Playback position</translation>
    </message>
    <message>
        <source>要读取的光驱或光盘映像</source>
        <translation>The CD drive or disc image to read</translation>
    </message>
    <message>
        <source>正在播放的音轨的位置：移动滑块即可跳转</source>
        <translation>Where the playing track is: move the slider to jump</translation>
    </message>
</context>
<context>
    <name>CCopyDialog</name>
    <message>
        <source>正在写入到:</source>
        <translation>Writing to:</translation>
    </message>
    <message>
        <source>总体进度</source>
        <translation>Overall progress</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>正在停止...</source>
        <translation>Stopping...</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>AccurateRip</source>
        <translation>AccurateRip</translation>
    </message>
</context>
<context>
    <name>CCoverView</name>
    <message>
        <source>封面</source>
        <translation>Cover</translation>
    </message>
</context>
<context>
    <name>CDiscImageChooser</name>
    <message>
        <source>打开光盘映像</source>
        <translation>Open Disc Image</translation>
    </message>
    <message>
        <source>光盘映像 (*.cue *.toc *.nrg *.flac)</source>
        <translation>Disc images (*.cue *.toc *.nrg *.flac)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>查找范围:</source>
        <translation>Look in:</translation>
    </message>
    <message>
        <source>文件名:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>类型:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>打开此文件夹</source>
        <translation>Open This Folder</translation>
    </message>
    <message>
        <source>打开所选文件夹（或当前文件夹）中唯一的 CUE 表</source>
        <translation>Open the one cue sheet in the selected folder (or the folder shown)</translation>
    </message>
</context>
<context>
    <name>CEncoderPageWidget</name>
    <message>
        <source>立体声</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>单声道</source>
        <translation>Mono</translation>
    </message>
</context>
<context>
    <name>CFlacEncoderPage</name>
    <message>
        <source>编码时解码校验每个数据块</source>
        <translation>Verify each block by decoding it while encoding</translation>
    </message>
    <message>
        <source>压缩级别</source>
        <translation>Compression level</translation>
    </message>
    <message>
        <source>0 最快，8 文件最小；音频总是无损。</source>
        <translation>0 is fastest, 8 gives the smallest files; the audio is always lossless.</translation>
    </message>
</context>
<context>
    <name>CFolderBrowser</name>
    <message>
        <source>查找范围:</source>
        <translation>Look in:</translation>
    </message>
    <message>
        <source>文件夹:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>类型:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>选择输出文件夹</source>
        <translation>Choose the output folder</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>CHelpWindow</name>
    <message>
        <source>Quillow 帮助</source>
        <translation>Quillow Help</translation>
    </message>
    <message>
        <source>后退</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>前进</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>主页</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>帮助内容</source>
        <translation>Help contents</translation>
    </message>
</context>
<context>
    <name>CInexactMatchDlg</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>匹配的光盘</source>
        <translation>Matching discs</translation>
    </message>
    <message>
        <source>CDDB 服务器找到的相近光盘：选择一张，按确定读取它的标题</source>
        <translation>Discs the CDDB server found that come close: choose one and press OK to read its titles</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>播放(&amp;P)</source>
        <translation>&amp;Play</translation>
    </message>
    <message>
        <source>官方网站</source>
        <translation>Web Site</translation>
    </message>
    <message>
        <source>技术支持</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>勾选选中的行</source>
        <translation>Tick the selected rows</translation>
    </message>
    <message>
        <source>反转勾选</source>
        <translation>Invert the ticks</translation>
    </message>
    <message>
        <source>全部勾选</source>
        <translation>Tick all</translation>
    </message>
    <message>
        <source>全部取消勾选</source>
        <translation>Untick all</translation>
    </message>
</context>
<context>
    <name>CMp3EncoderPage</name>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>低</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>声音</source>
        <translation>Voice</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>0 - 最好</source>
        <translation>0 - Best</translation>
    </message>
    <message>
        <source>1 - 极好</source>
        <translation>1 - Excellent</translation>
    </message>
    <message>
        <source>2 - 很好</source>
        <translation>2 - Very good</translation>
    </message>
    <message>
        <source>3 - 良好</source>
        <translation>3 - Good</translation>
    </message>
    <message>
        <source>4 - 平均</source>
        <translation>4 - Average</translation>
    </message>
    <message>
        <source>5 - 较低</source>
        <translation>5 - Below average</translation>
    </message>
    <message>
        <source>6 - 很低</source>
        <translation>6 - Low</translation>
    </message>
    <message>
        <source>7 - 较差</source>
        <translation>7 - Poor</translation>
    </message>
    <message>
        <source>8 - 很差</source>
        <translation>8 - Very poor</translation>
    </message>
    <message>
        <source>9 - 最差</source>
        <translation>9 - Worst</translation>
    </message>
    <message>
        <source>立体声</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>联合立体声</source>
        <translation>Joint Stereo</translation>
    </message>
    <message>
        <source>双声道</source>
        <translation>Dual Channel</translation>
    </message>
    <message>
        <source>单声道</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>版权</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>CRC</translation>
    </message>
    <message>
        <source>原创</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>私用</source>
        <translation>Private</translation>
    </message>
    <message>
        <source>边读取边编码</source>
        <translation>Encode while reading</translation>
    </message>
    <message>
        <source>比特率</source>
        <translation>Bit rate</translation>
    </message>
    <message>
        <source>最大比特率</source>
        <translation>Maximum bit rate</translation>
    </message>
    <message>
        <source>品质</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>VBR 品质</source>
        <translation>VBR quality</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
</context>
<context>
    <name>CMyPropertyPage1</name>
    <message>
        <source>浏览...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>预置</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>配置...</source>
        <translation>Configure...</translation>
    </message>
    <message>
        <source>输出目录:</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <source>输出名称格式:</source>
        <translation>Output name format:</translation>
    </message>
    <message>
        <source>例如</source>
        <translation>For example</translation>
    </message>
    <message>
        <source>默认音频格式:</source>
        <translation>Default audio format:</translation>
    </message>
    <message>
        <source>把所选音轨写成整张光盘的一个映像 (FLAC 或 WAV) 和 CUE 表</source>
        <translation>Write the chosen tracks as one image of the whole disc (FLAC or WAV) with a CUE sheet</translation>
    </message>
    <message>
        <source>为音轨文件写一个 CUE 表</source>
        <translation>Write a CUE sheet for the track files</translation>
    </message>
    <message>
        <source>计算并写入 ReplayGain 标签</source>
        <translation>Compute and write ReplayGain tags</translation>
    </message>
    <message>
        <source>为以预加重录制的音轨去加重</source>
        <translation>De-emphasise tracks recorded with pre-emphasis</translation>
    </message>
    <message>
        <source>自动 (每个处理器核心一个，本机 %1 个)</source>
        <translation>Automatic (one per processor core, %1 here)</translation>
    </message>
    <message>
        <source>同时编码的音轨数:</source>
        <translation>Tracks encoded at once:</translation>
    </message>
    <message>
        <source>抓取的文件放在这个文件夹里</source>
        <translation>The ripped files go into this folder</translation>
    </message>
    <message>
        <source>由 &lt;Artist&gt;、&lt;Album&gt;、&lt;Title&gt; 等字段组成的文件名，/ 分隔文件夹</source>
        <translation>A file name made of fields such as &lt;Artist&gt;, &lt;Album&gt; and &lt;Title&gt;; / separates folders</translation>
    </message>
    <message>
        <source>新抓取的音轨编码成的格式</source>
        <translation>The format newly ripped tracks are encoded to</translation>
    </message>
    <message>
        <source>同时使用几个编码器；自动表示每个处理器核心一个</source>
        <translation>How many encoders work at once; automatic means one per processor core</translation>
    </message>
</context>
<context>
    <name>CMyPropertyPage2</name>
    <message>
        <source>艺人</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>专辑</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>流派</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>年份</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>注释</source>
        <translation>Comment</translation>
    </message>
</context>
<context>
    <name>CMyPropertyPage3</name>
    <message>
        <source>添加服务器</source>
        <translation>Add Server</translation>
    </message>
    <message>
        <source>编辑服务器</source>
        <translation>Edit Server</translation>
    </message>
    <message>
        <source>删除服务器</source>
        <translation>Delete Server</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>使用代理服务器</source>
        <translation>Use a proxy server</translation>
    </message>
    <message>
        <source>验证</source>
        <translation>Authentication</translation>
    </message>
    <message>
        <source>当发现新的 CD 时自动连接到远程 CDDB</source>
        <translation>Connect to the remote CDDB when a new CD is found</translation>
    </message>
    <message>
        <source>CDDB 服务器</source>
        <translation>CDDB server</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>Time-out</translation>
    </message>
    <message>
        <source>代理服务器</source>
        <translation>Proxy server</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>本地 CDDB 路径:</source>
        <translation>Local CDDB path:</translation>
    </message>
    <message>
        <source>删除当前选定的 CDDB 服务器吗？</source>
        <translation>Delete the selected CDDB server?</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>warning</translation>
    </message>
    <message>
        <source>还原默认的 CDDB 服务器吗？</source>
        <translation>Restore the default CDDB servers?</translation>
    </message>
    <message>
        <source>选择本地 CDDB 文件夹</source>
        <translation>Choose the local CDDB folder</translation>
    </message>
    <message>
        <source>标题来源 (按询问的顺序)</source>
        <translation>Title sources (asked in this order)</translation>
    </message>
    <message>
        <source>本地 CDDB 条目所在的文件夹，查询时先找这里</source>
        <translation>The folder of the local CDDB entries, searched first on every lookup</translation>
    </message>
</context>
<context>
    <name>CMyPropertySheet</name>
    <message>
        <source>设置...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>输出格式</source>
        <translation>Output format</translation>
    </message>
    <message>
        <source>CD 信息</source>
        <translation>CD Information</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CMyQuillowApp</name>
    <message>
        <source>quillow：找不到英文的消息目录（%1），界面仍用中文</source>
        <translation>quillow: no English message catalogue in %1; the window stays Chinese</translation>
    </message>
</context>
<context>
    <name>CMyQuillowView</name>
    <message>
        <source>没有找到 CD，请插入您的 CD！</source>
        <translation>No CD found. Please insert your CD!</translation>
    </message>
    <message>
        <source>没有找到 CD，请先插入您的 CD！</source>
        <translation>No CD found. Please insert your CD first!</translation>
    </message>
    <message>
        <source>如果启用了防止爆音，本程序将在转换到目标文件时生成一个临时文件。本选项将减慢转换速度。请不要选择此项，除非您总是得到有爆音的 mp3 文件！</source>
        <translation>With anti-crackle on, Quillow writes a temporary file while converting to the target file. This option slows the conversion down. Do not choose it unless your mp3 files always crackle!</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>播放时间</source>
        <translation>Playing time</translation>
    </message>
    <message>
        <source>输出格式</source>
        <translation>Output format</translation>
    </message>
    <message>
        <source>目标文件</source>
        <translation>Target file</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>warning</translation>
    </message>
    <message>
        <source>这台驱动器的读取偏移从未设定。AccurateRip 的驱动器列表中，%1 的读取偏移为 %2 个采样。

使用这个读取偏移并保存到设置中吗？</source>
        <translation>The read offset of this drive was never set. In AccurateRip&apos;s drive list, %1 has a read offset of %2 samples.

Use this read offset and save it in the settings?</translation>
    </message>
    <message>
        <source>无法保存读取偏移: %1</source>
        <translation>Cannot save the read offset: %1</translation>
    </message>
    <message>
        <source>正在读取光盘...</source>
        <translation>Reading the disc...</translation>
    </message>
    <message>
        <source>您修改过这张光盘的标题。用查询到的标题替换它们吗？</source>
        <translation>You have edited the titles of this disc. Replace them with the titles found?</translation>
    </message>
    <message>
        <source>%1（分:秒.帧），%2 帧</source>
        <translation>%1 (min:sec.frames), %2 frames</translation>
    </message>
    <message>
        <source>音轨列表</source>
        <translation>Track list</translation>
    </message>
    <message>
        <source>光盘的音轨：空格键勾选或取消勾选当前音轨，F2 编辑它的标题</source>
        <translation>The disc&apos;s tracks: Space checks or unchecks the current track, F2 edits its title</translation>
    </message>
</context>
<context>
    <name>CNameFormatDlg</name>
    <message>
        <source>名称格式</source>
        <translation>Name Format</translation>
    </message>
    <message>
        <source>预置</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>输出名称格式</source>
        <translation>Output name format</translation>
    </message>
    <message>
        <source>例如</source>
        <translation>For example</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>由 &lt;Artist&gt;、&lt;Album&gt;、&lt;Title&gt; 等字段组成的文件名，/ 分隔文件夹</source>
        <translation>A file name made of fields such as &lt;Artist&gt;, &lt;Album&gt; and &lt;Title&gt;; / separates folders</translation>
    </message>
</context>
<context>
    <name>COggEncoderPage</name>
    <message>
        <source>默认 (模式 B)</source>
        <translation>Default (mode B)</translation>
    </message>
    <message>
        <source>模式 A (~128 kbps)</source>
        <translation>Mode A (~128 kbps)</translation>
    </message>
    <message>
        <source>模式 B (~160 kbps)</source>
        <translation>Mode B (~160 kbps)</translation>
    </message>
    <message>
        <source>模式 C (~192 kbps)</source>
        <translation>Mode C (~192 kbps)</translation>
    </message>
    <message>
        <source>模式 D (~256 kbps)</source>
        <translation>Mode D (~256 kbps)</translation>
    </message>
    <message>
        <source>模式 E (~350 kbps)</source>
        <translation>Mode E (~350 kbps)</translation>
    </message>
    <message>
        <source>最小比特率</source>
        <translation>Minimum bit rate</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>指定比特率</source>
        <translation>Nominal bit rate</translation>
    </message>
    <message>
        <source>声道</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>最大比特率</source>
        <translation>Maximum bit rate</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Defaults</translation>
    </message>
</context>
<context>
    <name>COpusEncoderPage</name>
    <message>
        <source>可变比特率 (VBR)</source>
        <translation>Variable bit rate (VBR)</translation>
    </message>
    <message>
        <source>受限可变比特率</source>
        <translation>Constrained variable bit rate</translation>
    </message>
    <message>
        <source>固定比特率 (CBR)</source>
        <translation>Constant bit rate (CBR)</translation>
    </message>
    <message>
        <source>比特率</source>
        <translation>Bit rate</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>复杂度 (0 最快，10 最好)</source>
        <translation>Complexity (0 fastest, 10 best)</translation>
    </message>
</context>
<context>
    <name>CQtNotifier</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>CReleaseChooserDlg</name>
    <message>
        <source>选择 MusicBrainz 发行版本</source>
        <translation>Choose a MusicBrainz release</translation>
    </message>
    <message>
        <source>MusicBrainz 中有这张光盘的多个发行版本，请选择与您的光盘相符的一个：</source>
        <translation>MusicBrainz has several releases of this disc; choose the one that matches your disc:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CRemoteQueryDlg</name>
    <message>
        <source>CDDB 查询失败<byte value="xd"/>
</source>
        <translation>The CDDB lookup failed<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>连接到远程 CDDB 服务器</source>
        <translation>Connecting to the remote CDDB server</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>MusicBrainz 查询失败<byte value="xd"/>
</source>
        <translation>MusicBrainz lookup failed</translation>
    </message>
    <message>
        <source>连接到 MusicBrainz</source>
        <translation>Connecting to MusicBrainz</translation>
    </message>
    <message>
        <source>详细信息</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>查询没有得到结果。</source>
        <translation>The query gave no result.</translation>
    </message>
    <message>
        <source>正在取消...</source>
        <translation>Cancelling...</translation>
    </message>
</context>
<context>
    <name>CReplaceTitlesDlg</name>
    <message>
        <source>音轨 %1</source>
        <translation>Track %1</translation>
    </message>
    <message>
        <source>艺人</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>专辑</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>年份</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>流派</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>替换标题</source>
        <translation>Replace titles</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>查询到的</source>
        <translation>Found</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>保留我的修改</source>
        <translation>Keep my changes</translation>
    </message>
    <message>
        <source>更改的标题</source>
        <translation>Changed titles</translation>
    </message>
    <message>
        <source>每一项的当前文字和查询到的文字</source>
        <translation>The current text and the found text of each item</translation>
    </message>
</context>
<context>
    <name>CRipSummaryDlg</name>
    <message>
        <source>抓取完成</source>
        <translation>Rip finished</translation>
    </message>
    <message>
        <source>完成 %1 首，有损坏 %2 首，失败 %3 首，未抓取 %4 首</source>
        <translation>%1 done, %2 damaged, %3 failed, %4 not ripped</translation>
    </message>
    <message>
        <source>完成 %1 首，有损坏 %2 首，失败 %3 首</source>
        <translation>%1 done, %2 damaged, %3 failed</translation>
    </message>
    <message>
        <source>没有查询 AccurateRip</source>
        <translation>AccurateRip was not asked</translation>
    </message>
    <message>
        <source>%1 首准确，%2 首不在数据库中，%3 首不符，%4 首无法查询</source>
        <translation>%1 accurate, %2 not in the database, %3 mismatched, %4 could not be looked up</translation>
    </message>
    <message>
        <source>准确音轨的可信度：%1</source>
        <translation>Confidence of the accurate tracks: %1</translation>
    </message>
    <message>
        <source>%1，%2 倍实时速度</source>
        <translation>%1, %2× real time</translation>
    </message>
    <message>
        <source>音轨：</source>
        <translation>Tracks:</translation>
    </message>
    <message>
        <source>用时：</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>文件夹：</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>查看日志</source>
        <translation>View log</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>抓取已停止</source>
        <translation>Rip stopped</translation>
    </message>
    <message>
        <source>抓取失败</source>
        <translation>Rip failed</translation>
    </message>
    <message>
        <source>校验已取消</source>
        <translation>Verification Cancelled</translation>
    </message>
    <message>
        <source>校验失败</source>
        <translation>Verification Failed</translation>
    </message>
    <message>
        <source>校验完成：有音轨不准确</source>
        <translation>Verified: Tracks Not Accurate</translation>
    </message>
    <message>
        <source>校验完成：未能查询 AccurateRip</source>
        <translation>Verified: AccurateRip Not Reached</translation>
    </message>
    <message>
        <source>校验完成：全部准确</source>
        <translation>Verified: All Accurate</translation>
    </message>
    <message>
        <source>校验完成</source>
        <translation>Verification Finished</translation>
    </message>
    <message>
        <source>已校验 %1 首，读取失败 %2 首，未校验 %3 首</source>
        <translation>%1 verified, %2 could not be read, %3 not verified</translation>
    </message>
    <message>
        <source>已校验 %1 首，未校验 %2 首</source>
        <translation>%1 verified, %2 not verified</translation>
    </message>
    <message>
        <source>已校验 %1 首</source>
        <translation>%1 verified</translation>
    </message>
    <message>
        <source>多数音轨的偏移：%1（%2 首准确，可信度 %3）</source>
        <translation>Offset most tracks share: %1 (%2 accurate, confidence %3)</translation>
    </message>
    <message>
        <source>校验日志：</source>
        <translation>Verification log:</translation>
    </message>
    <message>
        <source>AccurateRip：</source>
        <translation>AccurateRip:</translation>
    </message>
    <message>
        <source>详细信息</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>CServerEditDlg</name>
    <message>
        <source>CDDB 服务器设置</source>
        <translation>CDDB Server Settings</translation>
    </message>
    <message>
        <source>*服务器</source>
        <translation>*Server</translation>
    </message>
    <message>
        <source>*CGI 路径</source>
        <translation>*CGI path</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>*端口</source>
        <translation>*Port</translation>
    </message>
    <message>
        <source>注意:位置字段不是必填的。
Http 协议使用 80 端口。</source>
        <translation>Note: the location field is optional.
The HTTP protocol uses port 80.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请填写“服务器”。</source>
        <translation>Please fill in &quot;Server&quot;.</translation>
    </message>
    <message>
        <source>HTTP 服务器需要填写“CGI 路径”（例如 /~cddb/cddb.cgi）。</source>
        <translation>An HTTP server needs a &quot;CGI path&quot; (for example /~cddb/cddb.cgi).</translation>
    </message>
    <message>
        <source>“端口”必须是 %1 到 %2 之间的数字。</source>
        <translation>&quot;Port&quot; must be a number from %1 to %2.</translation>
    </message>
</context>
<context>
    <name>CSndFileEncoderPage</name>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>压缩</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>采样率</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>声道</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>无 (PCM)</source>
        <translation>None (PCM)</translation>
    </message>
</context>
<context>
    <name>CTipDlg</name>
    <message>
        <source>每日提示</source>
        <translation>Tip of the Day</translation>
    </message>
    <message>
        <source>在启动时显示提示(&amp;S)</source>
        <translation>&amp;Show tips at start-up</translation>
    </message>
    <message>
        <source>下一提示(&amp;N)</source>
        <translation>&amp;Next Tip</translation>
    </message>
    <message>
        <source>关闭(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>CTitleSourceList</name>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
</context>
<context>
    <name>CUnopenedPathDlg</name>
    <message>
        <source>无法打开</source>
        <translation>Cannot open</translation>
    </message>
    <message>
        <source>没有程序能打开这个位置。可以复制它的路径，在文件管理器或浏览器中打开：</source>
        <translation>No program could open this location. Copy its path to open it in a file manager or a browser:</translation>
    </message>
    <message>
        <source>复制路径</source>
        <translation>Copy path</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>已复制</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>Path</translation>
    </message>
</context>
<context>
    <name>CVerifyDialog</name>
    <message>
        <source>不同（日志中为 %1）</source>
        <translation>differs (log: %1)</translation>
    </message>
    <message>
        <source>相同</source>
        <translation>same</translation>
    </message>
    <message>
        <source>音轨 %1：%2，CRC %3</source>
        <translation>Track %1: %2, CRC %3</translation>
    </message>
    <message>
        <source>，与抓轨日志不同（日志中为 %1）</source>
        <translation>, differs from the rip log (log: %1)</translation>
    </message>
    <message>
        <source>校验没有做完，没有写校验日志</source>
        <translation>The check did not finish: no verification log was written</translation>
    </message>
    <message>
        <source>无法校验这份抓轨</source>
        <translation>Cannot Verify This Rip</translation>
    </message>
    <message>
        <source>正在校验：%1</source>
        <translation>Verifying: %1</translation>
    </message>
    <message>
        <source>校验进度</source>
        <translation>Verification progress</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>抓轨日志</source>
        <translation>Rip log</translation>
    </message>
    <message>
        <source>各音轨的校验结果</source>
        <translation>Each track&apos;s result</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在取消...</source>
        <translation>Cancelling...</translation>
    </message>
</context>
<context>
    <name>CWmaEncoderPage</name>
    <message>
        <source>数字版权管理 (DRM)</source>
        <translation>Digital rights management (DRM)</translation>
    </message>
    <message>
        <source>即时 MP3 编码 (边抓取边压缩)</source>
        <translation>On-the-fly MP3 encoding (compress while ripping)</translation>
    </message>
    <message>
        <source>比特率</source>
        <translation>Bit rate</translation>
    </message>
</context>
<context>
    <name>CommandText</name>
    <message>
        <source>重新读取驱动器中的光盘
刷新</source>
        <translation>Read the disc in the drive again
Refresh</translation>
    </message>
    <message>
        <source>更改输出、光盘信息和 CDDB 设置
设置</source>
        <translation>Change the output, CD information and CDDB settings
Settings</translation>
    </message>
    <message>
        <source>转换音轨
转换</source>
        <translation>Convert the tracks
Convert</translation>
    </message>
    <message>
        <source>更改选定音轨的输出目录
更改目录</source>
        <translation>Change the output folder of the selected tracks
Change Folder</translation>
    </message>
    <message>
        <source>编辑选定音轨的文件名称格式
编辑名称格式</source>
        <translation>Edit the file name format of the selected tracks
Edit Name Format</translation>
    </message>
    <message>
        <source>选中列表中的所有行
选中所有行</source>
        <translation>Select every row of the list
Select All Rows</translation>
    </message>
    <message>
        <source>勾选所有选中的行
勾选选中的行</source>
        <translation>Tick every selected row
Tick Selected Rows</translation>
    </message>
    <message>
        <source>反转每个音轨的勾选状态
反转勾选</source>
        <translation>Invert the tick of every track
Invert Ticks</translation>
    </message>
    <message>
        <source>选择编码器并更改其设置
音频设置</source>
        <translation>Choose the encoder and change its settings
Audio Settings</translation>
    </message>
    <message>
        <source>编辑当前音轨的标题
编辑标题</source>
        <translation>Edit the title of the current track
Edit Title</translation>
    </message>
    <message>
        <source>从远程 CDDB 服务器获取专辑信息
 CDDB </source>
        <translation>Get the album information from a remote CDDB server
 CDDB </translation>
    </message>
    <message>
        <source>将音轨的目标文件导出为 M3U 和 PLS 播放列表
播放列表</source>
        <translation>Export the tracks&apos; target files as M3U and PLS playlists
Playlist</translation>
    </message>
    <message>
        <source>访问 Quillow 主页
主页</source>
        <translation>Visit the Quillow home page
Home Page</translation>
    </message>
    <message>
        <source>显示帮助内容
帮助</source>
        <translation>Show the help contents
Help</translation>
    </message>
    <message>
        <source>查看是否有新版本
检查新版本</source>
        <translation>See whether there is a new version
Check for Updates</translation>
    </message>
    <message>
        <source>获得技术支持
技术支持</source>
        <translation>Get support
Support</translation>
    </message>
    <message>
        <source>阅读常见问题解答
问题解答</source>
        <translation>Read the frequently asked questions
FAQ</translation>
    </message>
    <message>
        <source>先提取到临时文件再编码，以防止爆音（较慢）
防止爆音</source>
        <translation>Extract to a temporary file before encoding, against crackles (slower)
Anti-Crackle</translation>
    </message>
    <message>
        <source>勾选全部音轨
全部勾选</source>
        <translation>Tick all tracks
Tick All</translation>
    </message>
    <message>
        <source>取消勾选全部音轨
全部取消勾选</source>
        <translation>Untick all tracks
Untick All</translation>
    </message>
    <message>
        <source>弹出或关闭光驱托盘
弹出/关闭 CD</source>
        <translation>Eject or close the drive&apos;s tray
Eject/Close CD</translation>
    </message>
    <message>
        <source>播放当前音轨
播放</source>
        <translation>Play the current track
Play</translation>
    </message>
    <message>
        <source>停止播放
停止</source>
        <translation>Stop playing
Stop</translation>
    </message>
    <message>
        <source>暂停或继续播放
暂停</source>
        <translation>Pause or resume playing
Pause</translation>
    </message>
    <message>
        <source>显示每日提示
每日提示</source>
        <translation>Show the tip of the day
Tip of the Day</translation>
    </message>
    <message>
        <source>显示程序信息和版本号
关于</source>
        <translation>Show the program&apos;s information and version
About</translation>
    </message>
    <message>
        <source>退出程序
退出</source>
        <translation>Quit the program
Exit</translation>
    </message>
    <message>
        <source>显示或隐藏工具栏
工具栏</source>
        <translation>Show or hide the toolbar
Toolbar</translation>
    </message>
    <message>
        <source>显示或隐藏状态栏
状态栏</source>
        <translation>Show or hide the status bar
Status Bar</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>每日提示(&amp;P)...</source>
        <translation>Ti&amp;p of the Day...</translation>
    </message>
    <message>
        <source>您知道吗...</source>
        <translation>Did you know...</translation>
    </message>
    <message>
        <source>在指定的目录不存在提示文件</source>
        <translation>There is no tips file in the folder</translation>
    </message>
    <message>
        <source>读取提示文件失败</source>
        <translation>Reading the tips file failed</translation>
    </message>
    <message>
        <source>转换(&amp;C)</source>
        <translation>&amp;Convert</translation>
    </message>
    <message>
        <source>导出播放列表(&amp;E)...</source>
        <translation>&amp;Export Playlist...</translation>
    </message>
    <message>
        <source>从 CDDB 获取专辑信息...</source>
        <translation>Get Album Information from CDDB...</translation>
    </message>
    <message>
        <source>音频设置...</source>
        <translation>Audio Settings...</translation>
    </message>
    <message>
        <source>常规设置...	Ctrl+T</source>
        <translation>General Settings...	Ctrl+T</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>编辑标题	F2</source>
        <translation>Edit Title	F2</translation>
    </message>
    <message>
        <source>刷新	F5</source>
        <translation>Refresh	F5</translation>
    </message>
    <message>
        <source>更改目录(&amp;R)...</source>
        <translation>Change Folde&amp;r...</translation>
    </message>
    <message>
        <source>编辑名称格式(&amp;N)...</source>
        <translation>Edit &amp;Name Format...</translation>
    </message>
    <message>
        <source>工具栏(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>状态栏(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>播放(&amp;P)</source>
        <translation>&amp;Play</translation>
    </message>
    <message>
        <source>停止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>暂停(&amp;A)</source>
        <translation>P&amp;ause</translation>
    </message>
    <message>
        <source>弹出/关闭 CD</source>
        <translation>Eject/Close CD</translation>
    </message>
    <message>
        <source>打开光盘映像...</source>
        <translation>Open Disc Image...</translation>
    </message>
    <message>
        <source>内容	F1</source>
        <translation>Contents	F1</translation>
    </message>
    <message>
        <source>主页(&amp;H)</source>
        <translation>&amp;Home Page</translation>
    </message>
    <message>
        <source>检查新版本(&amp;N)</source>
        <translation>Check for &amp;New Version</translation>
    </message>
    <message>
        <source>邮件支持(&amp;E)</source>
        <translation>&amp;E-mail Support</translation>
    </message>
    <message>
        <source>问题解答(&amp;F)</source>
        <translation>&amp;FAQ</translation>
    </message>
    <message>
        <source>关于 Quillow(&amp;A)...</source>
        <translation>&amp;About Quillow...</translation>
    </message>
    <message>
        <source>防止爆音</source>
        <translation>Anti-Crackle</translation>
    </message>
    <message>
        <source>从 MusicBrainz 获取专辑信息、发行版本和封面
MusicBrainz</source>
        <translation>Get the album information, releases and cover from MusicBrainz
MusicBrainz</translation>
    </message>
    <message>
        <source>从 MusicBrainz 获取专辑信息...</source>
        <translation>Get Album Information from MusicBrainz...</translation>
    </message>
    <message>
        <source>选中所有行	Ctrl+A</source>
        <translation>Select all rows	Ctrl+A</translation>
    </message>
    <message>
        <source>勾选选中的行(&amp;S)</source>
        <translation>Tick the &amp;selected rows</translation>
    </message>
    <message>
        <source>反转勾选(&amp;I)</source>
        <translation>&amp;Invert the ticks</translation>
    </message>
    <message>
        <source>用 AccurateRip 和 CRC 校验已有的抓轨：CUE 表、FLAC 文件或文件夹
校验</source>
        <translation>Check a rip that exists with AccurateRip and CRCs: a cue sheet, a FLAC file or a folder
Verify</translation>
    </message>
    <message>
        <source>校验已有抓轨(&amp;V)...</source>
        <translation>&amp;Verify Existing Rip...</translation>
    </message>
    <message>
        <source>校验已有抓轨</source>
        <translation>Verify Existing Rip</translation>
    </message>
    <message>
        <source>打开光盘映像（.cue、.toc、.nrg 或内含 CUE 表的 .flac）或只放着一个 CUE 表的文件夹，加入驱动器列表并读取
打开光盘映像</source>
        <translation>Open a disc image (.cue, .toc, .nrg, or .flac with its cue sheet inside) or a folder holding one cue sheet, add it to the drive list and read it
Open Disc Image</translation>
    </message>
</context>
<context>
    <name>CopyDialog</name>
    <message>
        <source>音轨 </source>
        <translation>Track </translation>
    </message>
    <message>
        <source> 个扇区未能正确读取 (</source>
        <translation> sectors not read correctly (</translation>
    </message>
    <message>
        <source>: 失败 </source>
        <translation>: failed </translation>
    </message>
    <message>
        <source>抓取结束，以下音轨有问题：
</source>
        <translation>The rip has ended; these tracks have problems:
</translation>
    </message>
    <message>
        <source>
状态日志: </source>
        <translation>
Status log: </translation>
    </message>
    <message>
        <source> 首音轨中 </source>
        <translation> tracks checked, </translation>
    </message>
    <message>
        <source> 首准确
</source>
        <translation> accurate
</translation>
    </message>
    <message>
        <source>
抓取日志: </source>
        <translation>
Rip log: </translation>
    </message>
</context>
<context>
    <name>DialogProvider</name>
    <message>
        <source>导出播放列表</source>
        <translation>Export Playlist</translation>
    </message>
    <message>
        <source>Winamp 列表( *.m3u;*.pls) (*.m3u *.pls)</source>
        <translation>Winamp playlists (*.m3u;*.pls) (*.m3u *.pls)</translation>
    </message>
    <message>
        <source>文件已存在</source>
        <translation>the file exists</translation>
    </message>
    <message>
        <source>有 %1 个要写入的文件已经存在，例如：
%2

怎样处理这些文件？</source>
        <translation>%1 of the files to write exist already, for example:
%2

What should happen to them?</translation>
    </message>
    <message>
        <source>覆盖</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>保留两者</source>
        <translation>Keep Both</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>可用空间不足</source>
        <translation>Not enough free space</translation>
    </message>
    <message>
        <source>仍然开始抓取吗？</source>
        <translation>Start the rip anyway?</translation>
    </message>
    <message>
        <source>仍然抓取</source>
        <translation>Rip anyway</translation>
    </message>
    <message>
        <source>停止抓取</source>
        <translation>Stop ripping</translation>
    </message>
    <message>
        <source>停止抓取？已完成的音轨会保留。</source>
        <translation>Stop ripping? Tracks already finished are kept.</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>IntegerField</name>
    <message>
        <source>请输入 %1 到 %2 之间的整数。</source>
        <translation>Please enter a whole number from %1 to %2.</translation>
    </message>
    <message>
        <source>请输入一个整数。</source>
        <translation>Please enter a whole number.</translation>
    </message>
    <message>
        <source>请输入一个正整数。</source>
        <translation>Please enter a positive whole number.</translation>
    </message>
</context>
<context>
    <name>MusicBrainz</name>
    <message>
        <source>正在查询 MusicBrainz</source>
        <translation>Querying MusicBrainz</translation>
    </message>
    <message>
        <source>正在查询 MusicBrainz...</source>
        <translation>Querying MusicBrainz...</translation>
    </message>
    <message>
        <source>没有选择发行版本</source>
        <translation>No release was chosen</translation>
    </message>
</context>
<context>
    <name>NamePresets</name>
    <message>
        <source>&lt;艺人&gt;/&lt;专辑&gt;/&lt;音轨&gt;-&lt;标题&gt;</source>
        <translation>&lt;Artist&gt;/&lt;Album&gt;/&lt;Track&gt;-&lt;Title&gt;</translation>
    </message>
    <message>
        <source>&lt;艺人&gt;-&lt;专辑&gt;/&lt;标题&gt;</source>
        <translation>&lt;Artist&gt;-&lt;Album&gt;/&lt;Title&gt;</translation>
    </message>
    <message>
        <source>&lt;艺人&gt;-&lt;专辑&gt;-&lt;标题&gt;</source>
        <translation>&lt;Artist&gt;-&lt;Album&gt;-&lt;Title&gt;</translation>
    </message>
    <message>
        <source>&lt;艺人&gt;-&lt;年份&gt;/&lt;专辑&gt;-&lt;标题&gt;</source>
        <translation>&lt;Artist&gt;-&lt;Year&gt;/&lt;Album&gt;-&lt;Title&gt;</translation>
    </message>
</context>
<context>
    <name>RipChooser</name>
    <message>
        <source>CUE 表和 FLAC 文件 (*.cue *.flac)</source>
        <translation>Cue sheets and FLAC files (*.cue *.flac)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>选择此文件夹</source>
        <translation>Choose This Folder</translation>
    </message>
</context>
</TS>
