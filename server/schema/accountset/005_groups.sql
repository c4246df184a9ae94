-- User groups, their exclusive pairs and the membership are written only by the server's
-- group operations (ledra_server_write() is 1 only there); client SQL may read them.
CREATE TRIGGER AAAAAGX_insert BEFORE INSERT ON AAAAAGX WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '用户组只能在分组权限设置中修改'); END;
CREATE TRIGGER AAAAAGX_update BEFORE UPDATE ON AAAAAGX WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '用户组只能在分组权限设置中修改'); END;
CREATE TRIGGER AAAAAGX_delete BEFORE DELETE ON AAAAAGX WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '用户组只能在分组权限设置中修改'); END;
CREATE TRIGGER AAAAAGY_insert BEFORE INSERT ON AAAAAGY WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '用户组互斥只能在分组权限设置中修改'); END;
CREATE TRIGGER AAAAAGY_update BEFORE UPDATE ON AAAAAGY WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '用户组互斥只能在分组权限设置中修改'); END;
CREATE TRIGGER AAAAAGY_delete BEFORE DELETE ON AAAAAGY WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '用户组互斥只能在分组权限设置中修改'); END;
CREATE TRIGGER AAAAAGZ_insert BEFORE INSERT ON AAAAAGZ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '用户的权限组只能在用户权限设置中修改'); END;
CREATE TRIGGER AAAAAGZ_update BEFORE UPDATE ON AAAAAGZ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '用户的权限组只能在用户权限设置中修改'); END;
CREATE TRIGGER AAAAAGZ_delete BEFORE DELETE ON AAAAAGZ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '用户的权限组只能在用户权限设置中修改'); END;
