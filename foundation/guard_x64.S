/* long zel_guard_invoke(GuardedFunction function, void* context, uint32_t* faultCode)
 * Calls function(context) inside a frame whose structured exception handler is
 * zel_guard_handler. The handler stores the exception code through faultCode (kept at
 * 40(%rsp)) and unwinds to zel_guard_resume. zel_guard_invoke_end marks the end of its code. */
    .text
    .p2align 4
    .globl zel_guard_invoke
    .def zel_guard_invoke; .scl 2; .type 32; .endef
    .seh_proc zel_guard_invoke
zel_guard_invoke:
    subq $56, %rsp
    .seh_stackalloc 56
    .seh_endprologue
    .seh_handler zel_guard_handler, @except
    movq %r8, 40(%rsp)
    movq %rcx, %rax
    movq %rdx, %rcx
    callq *%rax
    nop
    .globl zel_guard_resume
zel_guard_resume:
    addq $56, %rsp
    ret
    .globl zel_guard_invoke_end
zel_guard_invoke_end:
    .seh_endproc
