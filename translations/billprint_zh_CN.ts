<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name></name>
    <message id="print-server-silent">
        <source>Cannot reach the print server %1: it sent nothing for %2 s</source>
        <translation>无法连接打印服务器 %1：它 %2 秒内没有任何回应</translation>
    </message>
    <message id="print-server-unreachable">
        <source>Cannot reach the print server %1</source>
        <translation>打印服务器 %1 无法连接</translation>
    </message>
    <message id="printer-not-found">
        <source>The printer %1 named by %2 does not exist</source>
        <translation>%2 指定的打印机 %1 不存在</translation>
    </message>
    <message id="no-default-printer">
        <source>No default printer is installed</source>
        <translation>没有安装默认打印机</translation>
    </message>
    <message id="print-job-not-sent">
        <source>The print job could not be sent to the printer %1: %2</source>
        <translation>打印作业无法送到打印机 %1：%2</translation>
    </message>
    <message id="print-job-not-written">
        <source>The print job for the printer %1 could not be written</source>
        <translation>无法生成送往打印机 %1 的打印作业</translation>
    </message>
    <message id="pdf-document-not-written">
        <source>Cannot write the PDF document: %1</source>
        <translation>无法写入 PDF 文档：%1</translation>
    </message>
    <message id="pdf-file-not-written">
        <source>Cannot write PDF file %1: %2</source>
        <translation>无法写入 PDF 文件 %1：%2</translation>
    </message>
    <message id="preview-without-display">
        <source>Cannot show the preview: no display</source>
        <translation>无法显示预览：没有可用的显示器</translation>
    </message>
    <message id="printer-settings-line">
        <source>Printer settings %1, line %2: %3</source>
        <translation>打印机设置 %1 第 %2 行：%3</translation>
    </message>
    <message id="printer-settings-unreadable">
        <source>Printer settings %1 cannot be read: %2</source>
        <translation>无法读取打印机设置 %1：%2</translation>
    </message>
    <message id="out-of-memory">
        <source>Out of memory</source>
        <translation>内存不足</translation>
    </message>
    <message id="unknown-error">
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message id="printing-cancelled">
        <source>printing cancelled</source>
        <translation>打印已取消</translation>
    </message>
    <message id="job-file-not-deleted">
        <source>%1 was not deleted: it is not the job file that was read</source>
        <translation>%1 没有删除：它不是已读取的打印作业文件</translation>
    </message>
    <message id="job-file-kept">
        <source>The job file %1 is kept until the launcher window is closed</source>
        <translation>作业文件 %1 会保留，直到关闭“单封打印”窗口</translation>
    </message>
    <message id="reason-print-server-unreachable">
        <source>the print server %1 cannot be reached</source>
        <translation>打印服务器 %1 无法连接</translation>
    </message>
    <message id="reason-print-server-no-answer">
        <source>the print server did not answer</source>
        <translation>打印服务器没有应答</translation>
    </message>
    <message id="reason-page-size-not-positive">
        <source>the page size is not positive</source>
        <translation>页面尺寸不是正数</translation>
    </message>
    <message id="reason-no-file-name">
        <source>no file name given</source>
        <translation>没有给出文件名</translation>
    </message>
    <message id="reason-folder">
        <source>it is a folder</source>
        <translation>这是一个文件夹</translation>
    </message>
    <message id="reason-symbolic-link">
        <source>it is a symbolic link (an output is never written through a link)</source>
        <translation>这是一个符号链接（输出从不经由链接写入）</translation>
    </message>
    <message id="reason-not-regular-file">
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message id="system-no-such-file">
        <source>No such file or directory</source>
        <translation>没有那个文件或目录</translation>
    </message>
    <message id="system-permission-denied">
        <source>Permission denied</source>
        <translation>权限不够</translation>
    </message>
    <message id="system-no-space-left">
        <source>No space left on device</source>
        <translation>设备上没有空间</translation>
    </message>
    <message id="system-read-only-file-system">
        <source>Read-only file system</source>
        <translation>只读文件系统</translation>
    </message>
    <message id="system-file-too-large">
        <source>File too large</source>
        <translation>文件过大</translation>
    </message>
    <message id="system-disk-quota-exceeded">
        <source>Disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
    <message id="system-is-a-directory">
        <source>Is a directory</source>
        <translation>是一个目录</translation>
    </message>
    <message id="system-too-many-symbolic-links">
        <source>Too many levels of symbolic links</source>
        <translation>符号链接层数过多</translation>
    </message>
    <message id="step-check-print-server">
        <source>Check the print server: systemctl status cups; then print the statement again</source>
        <translation>检查打印服务：systemctl status cups，然后重新打印</translation>
    </message>
    <message id="step-start-print-service">
        <source>Start the print service (systemctl start cups) or name the print server in CUPS_SERVER, then print the statement again</source>
        <translation>启动打印服务（systemctl start cups）或在 CUPS_SERVER 中指定打印服务器，然后重新打印</translation>
    </message>
    <message id="step-name-printer">
        <source>lpstat -p lists the printers: name one of them in %2, or unset %2 to print on the default printer</source>
        <translation>lpstat -p 列出所有打印机：在 %2 中指定其中一台，或取消 %2 以使用默认打印机</translation>
    </message>
    <message id="step-set-default-printer">
        <source>Set the default printer: lpoptions -d QUEUE</source>
        <translation>设置默认打印机：lpoptions -d 队列名</translation>
    </message>
    <message id="step-printer-state">
        <source>lpstat -p %1 shows the printer's state</source>
        <translation>用 lpstat -p %1 查看打印机状态</translation>
    </message>
    <message id="step-correct-settings-line">
        <source>Correct line %2 of that file (billprint-printers.conf(5) gives its form)</source>
        <translation>请改正该文件的第 %2 行（格式见 billprint-printers.conf(5)）</translation>
    </message>
    <message id="step-make-settings-readable">
        <source>Make that file readable, or name another one in BILLPRINT_PRINTERS</source>
        <translation>请让该文件可读，或在 BILLPRINT_PRINTERS 中指定另一个文件</translation>
    </message>
    <message id="step-check-job-file-path">
        <source>Check the job file's path that the calling program passed to billprint</source>
        <translation>请检查调用程序传给 billprint 的作业文件路径</translation>
    </message>
    <message id="step-split-job">
        <source>The job file is larger than 256 MB: split the statement into smaller jobs</source>
        <translation>作业文件超过 256 MB：请把对账单拆成较小的作业</translation>
    </message>
    <message id="step-save-elsewhere">
        <source>Save the copy in another folder</source>
        <translation>请把副本保存到其他文件夹</translation>
    </message>
</context>
</TS>
