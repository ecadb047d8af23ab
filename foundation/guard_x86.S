/* long __cdecl zel_guard_invoke(GuardedFunction function, void* context, uint32_t* faultCode)
 * Calls function(context) with an exception registration record on the fs:0 chain:
 * [previous][zel_guard_handler][faultCode]. The handler leaves through zel_guard_resume_at,
 * which continues at zel_guard_resume with esp pointing at the record. */
    .text
    .p2align 4
    .globl _zel_guard_invoke
    .def _zel_guard_invoke; .scl 2; .type 32; .endef
_zel_guard_invoke:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl 16(%ebp)
    pushl $_zel_guard_handler
    pushl %fs:0
    movl %esp, %fs:0
    pushl 12(%ebp)
    call *8(%ebp)
    addl $4, %esp
_zel_guard_resume:
    popl %ecx
    movl %ecx, %fs:0
    addl $8, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

/* void __cdecl zel_guard_resume_at(GuardRegistration* registration)
 * Continues after the guarded call of the frame that owns registration, answering -1. The
 * chain must already be unwound down to that record. */
    .p2align 4
    .globl _zel_guard_resume_at
    .def _zel_guard_resume_at; .scl 2; .type 32; .endef
_zel_guard_resume_at:
    movl 4(%esp), %esp
    movl $-1, %eax
    jmp _zel_guard_resume

/* void __cdecl zel_guard_unwind_to(void* targetFrame, EXCEPTION_RECORD* record)
 * RtlUnwind continues at its own return address and does not keep ebx, esi and edi. */
    .p2align 4
    .globl _zel_guard_unwind_to
    .def _zel_guard_unwind_to; .scl 2; .type 32; .endef
_zel_guard_unwind_to:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl $0
    pushl 12(%ebp)
    pushl $1f
    pushl 8(%ebp)
    call _RtlUnwind@16
1:
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
